#pragma once
// The kit's wide and narrow strings. They are shared by engine and UI code, so
// they live here, free of any UI library.
#include <string>

template <class Char> class SStringT : public std::basic_string<Char> {
public:
    using Base = std::basic_string<Char>;
    using Base::Base;
    SStringT() = default;
    SStringT(const Base& text) : Base(text) {}
    SStringT(Base&& text) : Base(std::move(text)) {}

    int GetLength() const { return static_cast<int>(this->size()); }
    bool IsEmpty() const { return this->empty(); }
    void Empty() { this->clear(); }
    operator const Char*() const { return this->c_str(); }
};

using SStringW = SStringT<wchar_t>;
using SStringA = SStringT<char>;
