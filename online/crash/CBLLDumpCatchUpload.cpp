#include "online/crash/CBLLDumpCatchUpload.h"

#include "foundation/TextConvert.h"
#include "foundation/UrlCodec.h"
#include "online/CSettingsProvider.h"
#include "online/crash/FormatExceptionText.h"
#include "online/http/CCurlHttpPost.h"
#include "platform/sysbox/SystemBox.h"

namespace {

// A cut may end inside a character, which then decodes as one U+FFFD: drop it
// rather than show it.
std::wstring ReplyText(const std::string& reply, bool cut) {
    constexpr wchar_t kReplacement = 0xFFFD;
    std::wstring text = Utf8ToWide(reply);
    if (cut && !text.empty() && text.back() == kReplacement)
        text.pop_back();
    return text;
}

} // namespace

CBLLDumpCatchUpload::CBLLDumpCatchUpload(int connectTimeoutMs, int transferTimeoutMs)
    : m_connectTimeoutMs(connectTimeoutMs), m_transferTimeoutMs(transferTimeoutMs) {}

int CBLLDumpCatchUpload::OnDumpCatch(EXCEPTION_POINTERS* pointers, const char* text) {
    // Taken by exchange: two crashing threads never both report.
    if (m_reportsStarted.exchange(1) > 0)
        return 1;
    std::string url = EndpointUrl();
    // The form carries the machine code and the user id: never in clear.
    if (url.rfind("https://", 0) != 0) {
        ShowSystemBox(L"错误", L"The crash report is sent only over https.");
        return 1;
    }
    CCurlHttpPost post(url.c_str(), "", m_connectTimeoutMs, m_transferTimeoutMs, false);
    post.SetCaFile(WideToUtf8(CSettingsProvider::Instance().ConfigValue(kCaFileKey)));
    post.SetMaxResponseSize(kMaxReplyBytes);
    // Encoded, so no text in a field can cut it or add another.
    post.setBody(BuildQueryString(BuildForm(pointers, text), true));
    constexpr long kFirstFailingStatus = 300;
    // A reply cut at the limit is still the server's answer.
    const bool answered =
        post.execute() || (post.IsResponseCut() && post.GetHttpStatus() < kFirstFailingStatus);
    if (answered) {
        std::string reply;
        post.TakeResponse(reply);
        ShowSystemBox(L"提示", ReplyText(reply, post.IsResponseCut()));
    } else {
        ShowSystemBox(L"错误", post.GetErrorText());
    }
    return 1;
}

std::map<std::string, std::string>
CBLLDumpCatchUpload::BuildForm(const EXCEPTION_POINTERS* pointers, const char* text) {
    CSettingsProvider& provider = CSettingsProvider::Instance();
    std::string exception = AnsiToUtf8(text ? text : "");
    if (pointers && pointers->ExceptionRecord)
        exception += FormatExceptionText(*pointers->ExceptionRecord);
    return {{"exception", exception},
            {"mcode", WideToUtf8(provider.MachineCode())},
            {"uid", WideToUtf8(provider.UserId())},
            {"vform", WideToUtf8(provider.VersionInfoText())}};
}

std::string CBLLDumpCatchUpload::EndpointUrl() {
    std::string server = WideToUtf8(CSettingsProvider::Instance().ConfigValue(kServerKey));
    if (server.empty())
        server = kDefaultServer;
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    return server + kPath;
}
