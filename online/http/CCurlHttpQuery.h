#pragma once
// A plain GET request. See CCurlHttpBase.
#include "online/http/CCurlHttpBase.h"

class CCurlHttpQuery : public CCurlHttpBase {
public:
    CCurlHttpQuery() = default;
    // caFile and verbose are not used: the system's certificate store serves.
    CCurlHttpQuery(const char* url, const char* caFile, int connectTimeoutMs, int timeoutMs,
                   bool verbose);
    ~CCurlHttpQuery() override;
};
