/*
 * Builds a plain GET on CCurlHttpBase, with no CA file and no verbose output.
 */
#include "online/http/CCurlHttpQuery.h"

CCurlHttpQuery::CCurlHttpQuery(const char* url, const char*, int connectTimeoutMs, int timeoutMs,
                               bool)
    : CCurlHttpBase(url, "", connectTimeoutMs, timeoutMs, false) {}

CCurlHttpQuery::~CCurlHttpQuery() = default;
