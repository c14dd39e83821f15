#pragma once

#include <string>
#include <vector>

// The entries "(KIND ...)" of a definition file's text, each as written with its nested lists:
// the benchmarks build their large inputs from the demo's own entries.
inline std::vector<std::string> ListEntries(const std::string& text, const std::string& kind) {
    const std::string head = "(" + kind + " ";
    std::vector<std::string> entries;
    for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, at)) {
        int depth = 0;
        std::size_t end = at;
        do {
            depth += text[end] == '(' ? 1 : text[end] == ')' ? -1 : 0;
            ++end;
        } while (depth > 0 && end < text.size());
        entries.push_back(text.substr(at, end - at));
        at = end;
    }
    return entries;
}
