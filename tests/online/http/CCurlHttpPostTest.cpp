/*
 * Posts a seven-byte body with an embedded zero byte to a local server and checks that one POST
 * carries all of it.
 */
#include "online/http/CCurlHttpPost.h"

#include "online/http/TestHttpServer.h"

#include <gtest/gtest.h>

TEST(CCurlHttpPost, SendsTheWholeBodyWithItsZeroBytes) {
    TestHttpServer server([](const TestRequest&) { return TestReply{}; });
    const std::string body("a=1\0b=2", 7);
    CCurlHttpPost post(server.Url("/log").c_str(), "", 0, 0, false);
    post.setBody(body);
    ASSERT_TRUE(post.execute()) << std::wstring(post.GetErrorText());
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "POST");
    EXPECT_EQ(server.Requests()[0].body, body);
}
