#pragma once
// Boost regular expressions over wide or narrow strings. Every failure becomes
// a false result with an error text; no exception leaves the class.
#include "foundation/CUniteBase.h"

#include <string>
#include <vector>

template <class String> class CRegEx : public CUniteBase {
public:
    using Match = std::vector<String>;

    // Every match of pattern in subject, each as its whole match followed by
    // its sub-matches (empty for one that took no part).
    bool fetchAll(std::vector<Match>& results, String pattern, String subject);
    // The first match only.
    bool fetch(Match& results, String pattern, String subject);
    // index -1 joins the whole match and its sub-matches with separator;
    // 0..n-1 picks one of them; anything else or no match gives an empty text.
    String fetchJoined(String pattern, String subject, int index, String separator);
    // Fills empty arguments from the defaults; false when one stays empty.
    bool PrepareArgs(String& pattern, String& subject);

private:
    template <class Search> bool Guarded(const char* operation, Search search);

    String m_subject;
    String m_pattern;
};

extern template class CRegEx<std::wstring>;
extern template class CRegEx<std::string>;
