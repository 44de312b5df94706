/*
 * Breaks text sources into numbered lines, words and numbers, and turns bad input into a
 * SourceError that carries the file and line. A reader calls ReadSourceLines once, then
 * StripComment and SplitWords on a line, and hands single words to the parsers. No state is
 * shared, so the caller passes the file and line number along.
 */
#include "tools/contentbuilder/source_text.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace content {

SourceError::SourceError(const std::filesystem::path& file, int line, const std::string& what)
    : std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + what) {}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks ends here; past this point a last non-blank character must exist.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string StripComment(const std::string& text) {
    // A comment is a '#' word: '#' at the start or after a blank, and followed by a blank or
    // the line's end, so "F#5" and "#7a5a3a" stay words.
    std::string kept = text;
    // In "wall #7a5a3a # brick" the first '#' is followed by '7' and stays; the second, at index
    // 13, stands alone, so "wall #7a5a3a" is left.
    for (size_t i = 0; i < text.size(); ++i) {
        const bool starts = i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t';
        const bool ends = i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\t';
        if (text[i] == '#' && starts && ends) {
            kept.resize(i);
            break;
        }
    }
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t' || kept.back() == '\r'))
        kept.pop_back();
    return kept;
}

std::vector<SourceLine> ReadSourceLines(const std::filesystem::path& file) {
    // Binary mode hands over CR LF unchanged on every platform; the CR is dropped below.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SourceError(file, 0, "cannot be opened");
    std::vector<SourceLine> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        lines.push_back({number, text});
    }
    return lines;
}

std::vector<std::string> SplitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

int ParseInt(const std::string& word, const std::filesystem::path& file, int line) {
    int v = 0;
    const auto* end = word.data() + word.size();
    const auto [p, ec] = std::from_chars(word.data(), end, v);
    // An empty word, a leading '+', a value too big for int and trailing characters as in "12px"
    // are refused here.
    if (ec != std::errc() || p != end)
        throw SourceError(file, line, "expected a whole number, found \"" + word + "\"");
    return v;
}

double ParseDouble(const std::string& word, const std::filesystem::path& file, int line) {
    // from_chars reads a decimal point in every locale; strtod would want the locale's comma.
    double v = 0;
    const auto* end = word.data() + word.size();
    const auto [p, ec] = std::from_chars(word.data(), end, v);
    if (word.empty() || ec != std::errc() || p != end)
        throw SourceError(file, line, "expected a number, found \"" + word + "\"");
    return v;
}

}  // namespace content
