#pragma once
// A POST request that sends a form body, whole (zero bytes included). See
// CCurlHttpBase.
#include "online/http/CCurlHttpBase.h"

#include <string>

class CCurlHttpPost : public CCurlHttpBase {
public:
    CCurlHttpPost() = default;
    // caFile and verbose are not used: the system's certificate store serves.
    CCurlHttpPost(const char* url, const char* caFile, int connectTimeoutMs, int timeoutMs,
                  bool verbose);
    ~CCurlHttpPost() override;

    void setBody(const std::string& body) { m_body = body; }
    const std::string& getBody() const { return m_body; }

    bool curSetOpt() override;

private:
    std::string m_body;
};
