#pragma once
// Values in insertion order, each reachable by a unique key.
#include <map>
#include <vector>

template <class KEY, class VALUE> class JNVector {
public:
    // An absent key appends; a present key replaces its value in place.
    void Set(const KEY& key, const VALUE& value) {
        auto found = m_index.find(key);
        if (found != m_index.end()) {
            m_values[found->second] = value;
            return;
        }
        m_values.push_back(value);
        m_index[key] = static_cast<int>(m_values.size()) - 1;
    }

    // Entries behind the erased one move down, so their mapped indexes do too.
    void EraseAt(int index) {
        if (index < 0 || index >= Count())
            return;
        std::vector<KEY> erased;
        for (auto& [key, at] : m_index) {
            if (at == index)
                erased.push_back(key);
            else if (at > index)
                --at;
        }
        m_values.erase(m_values.begin() + index);
        for (const KEY& key : erased)
            m_index.erase(key);
    }

    void Erase(const KEY& key) { EraseAt(IndexOf(key)); }

    // False for an absent key, leaving value untouched.
    bool Get(const KEY& key, VALUE& value) const {
        int index = IndexOf(key);
        if (index < 0)
            return false;
        value = m_values[index];
        return true;
    }

    std::vector<KEY> Keys() const {
        std::vector<KEY> keys;
        keys.reserve(m_index.size());
        for (const auto& entry : m_index)
            keys.push_back(entry.first);
        return keys;
    }

    int IndexOf(const KEY& key) const {
        auto found = m_index.find(key);
        return found == m_index.end() ? -1 : found->second;
    }

    int Count() const { return static_cast<int>(m_values.size()); }
    const VALUE& At(int index) const { return m_values[index]; }

private:
    std::vector<VALUE> m_values;
    std::map<KEY, int> m_index;
};
