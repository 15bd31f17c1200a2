/*
 * Runs boost searches for CRegEx over std::wstring and std::string. Each search first fills empty
 * arguments through PrepareArgs and clears its output. It then wraps the regex work in Guarded,
 * which turns an exception into an error text and false. fetchJoined builds on fetch, and both
 * string types are instantiated at the end.
 */
#include "foundation/CRegEx.h"

#include "foundation/TextConvert.h"

#include <boost/regex.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>

namespace {

// Gives the error text for an unknown exception the class's name, one specialization per
// instantiated string type.
template <class String> const wchar_t* ClassName();
template <> const wchar_t* ClassName<std::wstring>() {
    return L"CRegEx<std::wstring>";
}
template <> const wchar_t* ClassName<std::string>() {
    return L"CRegEx<std::string>";
}

template <class String, class Results> typename CRegEx<String>::Match ToStrings(const Results& m) {
    typename CRegEx<String>::Match strings;
    for (size_t i = 0; i < m.size(); ++i)
        strings.push_back(m[i].matched ? m[i].str() : String());
    return strings;
}

} // namespace

template <class String> bool CRegEx<String>::PrepareArgs(String& pattern, String& subject) {
    // The pattern is cut at its first null character; a pattern that begins with one becomes empty
    // and takes the default.
    pattern = pattern.substr(0, pattern.find(typename String::value_type()));
    if (pattern.empty())
        pattern = m_pattern;
    if (subject.empty())
        subject = m_subject;
    if (!pattern.empty() && !subject.empty())
        return true;
    m_errorText.SetText(L"fetch: empty pattern or subject");
    return false;
}

// Runs a search and turns whatever it throws into an error text.
template <class String>
template <class Search>
bool CRegEx<String>::Guarded(const char* operation, Search search) {
    try {
        return search();
    } catch (const boost::regex_error& error) {
        m_errorText.Format(L"fetch boost::bad_expression %ls", ExceptionToWString(error).c_str());
    } catch (const boost::bad_weak_ptr& error) {
        m_errorText.Format(L"fetch boost::bad_weak_ptr %ls", ExceptionToWString(error).c_str());
    } catch (...) {
        // operation is the caller's name for the search, so "fetchAll" gives
        // "CRegEx<std::string>::fetchAll".
        std::wstring name = std::wstring(ClassName<String>()) + L"::" + Utf8ToWide(operation);
        m_errorText.Format(L"boost::exception %ls", name.c_str());
    }
    return false;
}

// The iterator steps past an empty match, so an empty-matching pattern ends too.
template <class String>
bool CRegEx<String>::fetchAll(std::vector<Match>& results, String pattern, String subject) {
    if (!PrepareArgs(pattern, subject))
        return false;
    results.clear();
    return Guarded("fetchAll", [&] {
        using Iterator = boost::regex_iterator<typename String::const_iterator>;
        // The expression is built inside the guarded lambda, so an invalid pattern reaches the
        // regex_error handler.
        boost::basic_regex<typename String::value_type> expression(pattern);
        for (Iterator it(subject.begin(), subject.end(), expression), end; it != end; ++it)
            results.push_back(ToStrings<String>(*it));
        // Finding no match also gives false, and this path sets no error text.
        return !results.empty();
    });
}

template <class String> bool CRegEx<String>::fetch(Match& results, String pattern, String subject) {
    if (!PrepareArgs(pattern, subject))
        return false;
    results.clear();
    return Guarded("fetch", [&] {
        boost::basic_regex<typename String::value_type> expression(pattern);
        boost::match_results<typename String::const_iterator> match;
        if (!boost::regex_search(subject, match, expression))
            return false;
        results = ToStrings<String>(match);
        return true;
    });
}

template <class String>
String CRegEx<String>::fetchJoined(String pattern, String subject, int index, String separator) {
    Match parts;
    if (!fetch(parts, pattern, subject))
        return String();
    // A pattern with one group gives parts {whole, group}: index 1 picks the group, and index 2
    // gives an empty text.
    if (index >= 0)
        return index < static_cast<int>(parts.size()) ? parts[index] : String();
    if (index != -1)
        return String();
    String joined;
    for (size_t i = 0; i < parts.size(); ++i)
        joined += (i == 0 ? String() : separator) + parts[i];
    return joined;
}

// Instantiated here so that the header's extern declarations keep other files from instantiating
// the templates themselves.
template class CRegEx<std::wstring>;
template class CRegEx<std::string>;
