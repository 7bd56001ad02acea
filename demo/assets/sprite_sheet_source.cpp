// Reader of the sprite sheet's text form: a palette of named characters and nine 16 x 16 cells
// of them, checked line by line so that a slip in the art is reported where it is.
#include "demo/assets/sprite_sheet_source.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <vector>

namespace demo::assets {

namespace {

constexpr char TRANSPARENT = '.';

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // Dropping '\r' here lets files with CRLF line ends read the same as those with LF.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The returned views point into s, so they are valid only as long as the text behind it.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        // Trailing blanks leave start equal to i; the test keeps an empty word out of the list.
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// The whole word must be digits: "12x" converts to 12 but stops before the end, so it is refused.
// value may already be changed when the range test fails.
bool number(std::string_view word, int low, int high, int& value) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc{} && end == word.data() + word.size() && value >= low && value <= high;
}

// The rest of a line after its first n words, spaces kept.
std::string_view after_words(std::string_view line, size_t n) {
    // Each pass skips blanks and then one word, so "cell 3 big ship" with n = 2 leaves "big ship".
    size_t i = 0;
    for (size_t w = 0; w < n; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    return trim(line.substr(i));
}

// A line-by-line state machine. rows_left_ decides first: above zero, the line is a cell row.
// Otherwise a keyword switches section, and in_palette_ tells whether another line may be a
// palette entry. Each handler returns false after writing the error, and parsing stops there.
class Parser {
  public:
    Parser(std::string_view source_name, SpriteSheet& sheet, std::string& error)
        : source_(source_name), sheet_(sheet), error_(error) {
        // '.' works in cells even if the palette never lists entry 0.
        index_of_[static_cast<unsigned char>(TRANSPARENT)] = 0;
    }

    bool line(std::string_view raw) {
        ++line_number_;
        std::string_view text = trim(raw);
        // Must come before the blank and comment test: inside a cell, an empty line or a short '#'
        // line is a faulty row, not something to skip.
        if (rows_left_ > 0) return row(text);
        if (text.empty() || text.front() == '#') return true;
        // text is trimmed and not empty here, so w[0] exists.
        std::vector<std::string_view> w = words(text);
        if (w[0] == "palette") {
            if (w.size() != 1) return fail("'palette' stands alone on its line");
            if (palette_seen_) return fail("a second palette section");
            if (cells_seen_ > 0) return fail("the palette section must come before the cells");
            palette_seen_ = in_palette_ = true;
            return true;
        }
        if (w[0] == "cell") return cell_header(text, w);
        if (in_palette_) return palette_entry(w);
        return fail("expected 'palette' or 'cell <number> <name>'");
    }

    // Checks what only the end of the text can show. An unfinished cell is reported at its header
    // line; a missing palette or cell has no line, so 0 is passed.
    bool finish() {
        if (rows_left_ > 0)
            return fail_at(cell_line_, "cell " + std::to_string(cell_) + " has " +
                                           std::to_string(CELL_SIZE - rows_left_) +
                                           " rows, needs 16");
        if (!palette_seen_) return fail_at(0, "no palette section");
        std::string missing;
        for (int k = 0; k < CELL_COUNT; ++k)
            if (!cell_done_[k]) missing += (missing.empty() ? "" : ", ") + std::to_string(k);
        if (!missing.empty()) return fail_at(0, "missing cell(s) " + missing);
        return true;
    }

  private:
    bool palette_entry(const std::vector<std::string_view>& w) {
        int index = 0, rgb[3] = {};
        if (w.size() < 5) return fail("a palette entry is: index char red green blue [note]");
        if (!number(w[0], 0, 255, index)) return fail("palette index must be 0 to 255");
        if (w[1].size() != 1 || w[1][0] < '!' || w[1][0] > '~' || w[1][0] == '#')
            return fail("palette character must be one printable character other than '#'");
        for (int c = 0; c < 3; ++c)
            if (!number(w[2 + c], 0, 63, rgb[c]))
                return fail("red, green and blue must each be 0 to 63");
        char ch = w[1][0];
        // Both sides must agree: index 0 with 'x' and index 5 with '.' are each refused.
        if ((index == 0) != (ch == TRANSPARENT))
            return fail("entry 0 is written '.', and '.' is entry 0 only");
        if (index_listed_[index])
            return fail("palette entry " + std::to_string(index) + " given twice");
        int& slot = index_of_[static_cast<unsigned char>(ch)];
        // '.' is exempt because the constructor has already given it slot 0. A repeated '.' entry
        // is still caught above, as index 0 listed twice.
        if (slot >= 0 && ch != TRANSPARENT)
            return fail(std::string("character '") + ch + "' given twice");
        slot = index;
        index_listed_[index] = true;
        // Entry 5 fills bytes 15 to 17, with the channels kept in their 0-63 range.
        for (int c = 0; c < 3; ++c) sheet_.palette[index * 3 + c] = static_cast<uint8_t>(rgb[c]);
        return true;
    }

    bool cell_header(std::string_view text, const std::vector<std::string_view>& w) {
        if (!palette_seen_) return fail("the palette section must come before the cells");
        in_palette_ = false;
        int k = 0;
        // The range check in number runs before k indexes cell_done_ and names.
        if (w.size() < 3 || !number(w[1], 0, CELL_COUNT - 1, k))
            return fail("a cell header is: cell <0-8> <name>");
        if (cell_done_[k]) return fail("cell " + std::to_string(k) + " given twice");
        // Marked at the header, not after the last row; finish finds a cell cut short through
        // rows_left_ instead.
        cell_done_[k] = true;
        sheet_.names[k] = std::string(after_words(text, 2));
        cell_ = k;
        cell_line_ = line_number_;
        // Sends the next 16 lines to row.
        rows_left_ = CELL_SIZE;
        ++cells_seen_;
        return true;
    }

    bool row(std::string_view text) {
        int y = CELL_SIZE - rows_left_;
        std::string where = "row " + std::to_string(y) + " of cell " + std::to_string(cell_);
        if (text.size() != CELL_SIZE)
            return fail(where + " has " + std::to_string(text.size()) + " characters, needs 16");
        for (int x = 0; x < CELL_SIZE; ++x) {
            // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
            int index = index_of_[static_cast<unsigned char>(text[x])];
            if (index < 0)
                return fail(where + ": '" + std::string(1, text[x]) + "' is not in the palette");
            // Row 0 and the column before each cell are skipped. Cell 2, x = 0, y = 0 lands at 1 *
            // 153 + 2 * 17 + 1 = 188.
            sheet_.pixels[(1 + y) * SHEET_WIDTH + cell_ * (CELL_SIZE + 1) + 1 + x] =
                static_cast<uint8_t>(index);
        }
        --rows_left_;
        return true;
    }

    bool fail(const std::string& what) { return fail_at(line_number_, what); }
    bool fail_at(int line, const std::string& what) {
        error_ = std::string(source_);
        if (line > 0) (error_ += ':').append(std::to_string(line));
        error_ += ": " + what;
        return false;
    }

    // A view and two references: the source name, sheet and error string must outlive the parser.
    std::string_view source_;
    SpriteSheet& sheet_;
    std::string& error_;
    int line_number_ = 0;
    bool palette_seen_ = false, in_palette_ = false;
    // Palette index for each byte value, -1 where no entry names it. It is filled before the
    // constructor body runs, so the '.' slot set there survives.
    std::array<int, 256> index_of_ = make_unset();
    std::array<bool, 256> index_listed_{};
    std::array<bool, CELL_COUNT> cell_done_{};
    int cells_seen_ = 0, cell_ = 0, cell_line_ = 0, rows_left_ = 0;

    // Needed because plain zero initialisation would make every unlisted character mean entry 0.
    static std::array<int, 256> make_unset() {
        std::array<int, 256> a;
        a.fill(-1);
        return a;
    }
};

} // namespace

bool sprite_sheet_parse(std::string_view text, std::string_view source_name, SpriteSheet& sheet,
                        std::string& error) {
    // Parsing into a local copy leaves the caller's sheet untouched on failure.
    SpriteSheet result;
    Parser parser(source_name, result, error);
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!parser.line(line)) return false;
        // A last line without '\n' gives npos, and the whole remainder is consumed. A final '\n'
        // adds no extra empty line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    if (!parser.finish()) return false;
    sheet = result;
    return true;
}

bool sprite_sheet_read(const std::string& path, SpriteSheet& sheet, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that did not open yields empty text; testing here reports that rather than a missing
    // palette section.
    if (!in.is_open() || in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    return sprite_sheet_parse(text, path, sheet, error);
}

} // namespace demo::assets
