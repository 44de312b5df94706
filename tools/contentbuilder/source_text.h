#pragma once
// Reading the builder's text sources: lines with '#' comments, words, numbers, and errors
// that name the file and line.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace content {

// A fault in a source file, reported as "file:line: what".
class SourceError : public std::runtime_error {
  public:
    SourceError(const std::filesystem::path& file, int line, const std::string& what);
};

struct SourceLine {
    int number = 0;    // 1-based line in the file
    std::string text;  // as written, without the line end
};

// The file's lines as written (CR LF or LF ends), numbered; callers cut comments where the
// format has them (maps keep '#', which draws a wall).
std::vector<SourceLine> ReadSourceLines(const std::filesystem::path& file);
// The text before its comment (a '#' standing alone as a word, to the line's end),
// trailing blanks trimmed.
std::string StripComment(const std::string& text);

std::vector<std::string> SplitWords(const std::string& text);
std::string Trim(const std::string& text);

// Whole numbers and decimals in sources; a malformed one throws SourceError.
int ParseInt(const std::string& word, const std::filesystem::path& file, int line);
double ParseDouble(const std::string& word, const std::filesystem::path& file, int line);

}  // namespace content
