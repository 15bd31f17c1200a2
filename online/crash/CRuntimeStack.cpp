/*
 * Turns raw return addresses into text lines, resolving the module, source line and symbol of
 * each. Format builds a fresh module list on every call, looks each frame up in it and passes the
 * resolved SStackFrameInfo to FormatFrame, a small directive interpreter. The constructor takes
 * its frames from a crash context, while CaptureHere walks the calling thread with Boost.
 */
#include "online/crash/CRuntimeStack.h"

#include "online/crash/CEnumProcessModules.h"

#include <boost/core/demangle.hpp>
#include <boost/stacktrace.hpp>
#include <dlfcn.h>

namespace {

// Lines are looked up at the address and then below it, so a return address
// that starts the next line still finds the line of its call.
constexpr uintptr_t kLineLookBack = 99;

std::string BaseName(const std::string& path) {
    size_t separator = path.rfind('/');
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

void LookUpSourceLine(uintptr_t address, SStackFrameInfo& info) {
    // Tries address, then address-1, down to address-99, never reaching zero; the first non-empty
    // source file wins, else file and line stay unknown.
    for (uintptr_t back = 0; back <= kLineLookBack && back < address; ++back) {
        boost::stacktrace::frame frame(reinterpret_cast<const void*>(address - back));
        std::string file = frame.source_file();
        if (!file.empty()) {
            info.file = file;
            info.line = static_cast<unsigned>(frame.source_line());
            return;
        }
    }
}

// Boost names what the symbol table knows; dladdr adds where the symbol starts
// (exported symbols only, so it is used only when both agree).
void LookUpSymbol(const void* address, SStackFrameInfo& info) {
    info.symbol = boost::stacktrace::frame(address).name();
    Dl_info dl{};
    // Without an exported symbol from dladdr, only Boost's name is kept and the displacement stays
    // 0.
    if (!dladdr(address, &dl) || !dl.dli_sname || !dl.dli_saddr)
        return;
    std::string exported = boost::core::demangle(dl.dli_sname);
    if (info.symbol.empty())
        info.symbol = exported;
    // An address of 0x401234 in a symbol starting at 0x401200 gives a displacement of 0x34, that
    // is 52.
    if (info.symbol == exported)
        info.symbolDisplacement =
            reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(dl.dli_saddr);
}

SStackFrameInfo Resolve(const void* address, const std::string& modulePath) {
    SStackFrameInfo info;
    // "/usr/lib/libfoo.so" becomes "libfoo.so"; a path with no slash is kept as it is.
    info.module = BaseName(modulePath);
    LookUpSourceLine(reinterpret_cast<uintptr_t>(address), info);
    LookUpSymbol(address, info);
    return info;
}

// A demangled C++ name carries its parameter list already.
std::string SymbolText(const std::string& symbol) {
    if (symbol.empty())
        return "?()";
    // "main" becomes "main()", while "ns::f(int)" is kept unchanged.
    return symbol.find('(') == std::string::npos ? symbol + "()" : symbol;
}

} // namespace

CRuntimeStack::CRuntimeStack(const EXCEPTION_POINTERS* pointers, int count) {
    if (!pointers || !pointers->ContextRecord)
        return;
    const CONTEXT& context = *pointers->ContextRecord;
    m_text = Format(context.Frames, context.FrameCount, count, kFrameFormat);
}

CRuntimeStack CRuntimeStack::CaptureHere(int count) {
    boost::stacktrace::stacktrace trace;
    std::vector<const void*> frames;
    // Frame 0 is this function.
    for (size_t i = 1; i < trace.size(); ++i)
        frames.push_back(trace[i].address());
    CRuntimeStack stack;
    stack.m_text = Format(frames.data(), frames.size(), count, kFrameFormat);
    return stack;
}

std::string CRuntimeStack::Format(const void* const* frames, size_t frameCount, int count,
                                  const char* format) {
    // Built on each call, so the list shows what is mapped when the formatting runs.
    CEnumProcessModules modules;
    std::string text;
    // A negative count lifts the limit; a count of 0 writes nothing.
    for (size_t i = 0; i < frameCount && (count < 0 || i < static_cast<size_t>(count)); ++i) {
        const std::string* module = modules.Find(frames[i]);
        if (!module)
            break;
        text += FormatFrame(format, Resolve(frames[i], *module));
    }
    return text;
}

std::string CRuntimeStack::FormatFrame(const char* format, const SStackFrameInfo& frame) {
    std::string out;
    for (const char* p = format; *p; ++p) {
        // A lone '%' at the end of the format is copied as a plain character.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        char directive = *++p;
        // Only 'l' and 's' take a trailing 'd'; after any other directive a 'd' is copied as text,
        // so "%fd" gives the file and then "d".
        bool displacement = p[1] == 'd' && (directive == 'l' || directive == 's');
        if (displacement)
            ++p;
        switch (directive) {
        case '%':
            out += '%';
            break;
        case 'f':
            out += frame.file.empty() ? std::string(" ") : frame.file;
            break;
        case 'l':
            out += std::to_string(displacement ? frame.lineDisplacement : frame.line);
            break;
        case 'm':
            out += frame.module.empty() ? std::string("?.?") : frame.module;
            break;
        case 's':
            out +=
                displacement ? std::to_string(frame.symbolDisplacement) : SymbolText(frame.symbol);
            break;
        default:
            out += '%';
            out += directive;
        }
    }
    return out;
}
