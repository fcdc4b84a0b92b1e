/*
 * Builds an image's path from a directory, a name format and a document id. The format is parsed
 * by hand from the front of a shrinking view, and printf only sees a conversion rebuilt from the
 * parsed parts, so the text cannot ask for arguments that were not passed. The name is made in a
 * local buffer first, and `path` is written only once the total length is known to fit.
 */
#include "imaging/file_name.h"

#include <cstdio>
#include <optional>

#include "common/scan_params.h"
#include "common/text.h"

using namespace std::literals;

namespace {

struct Conversion {
    std::string_view flags;
    int width = 0;
    // printf treats a negative precision as if none were given, so -1 can be passed on as it is.
    int precision = -1; // none
    char letter = 0;
};

std::string_view TakeAnyOf(std::string_view& text, std::string_view characters)
{
    const std::string_view taken = text.substr(0, text.find_first_not_of(characters));
    text.remove_prefix(taken.size());
    return taken;
}

bool Take(std::string_view& text, std::string_view prefix)
{
    const bool found = text.starts_with(prefix);
    if (found)
        text.remove_prefix(prefix.size());
    return found;
}

// Takes an integer conversion off the start of `format`, if one is there.
std::optional<Conversion> TakeConversion(std::string_view& format)
{
    constexpr auto kDigits = "0123456789"sv;
    // Works on a copy, so a failed parse leaves `format` as it was and its percent sign becomes
    // plain text. "%05ld_x" gives flags "0", width 5 and letter d, and leaves "_x".
    std::string_view rest = format;
    if (!Take(rest, "%"))
        return std::nullopt;

    Conversion conversion;
    conversion.flags = TakeAnyOf(rest, "-+ #0");
    conversion.width = ParseDecimal(TakeAnyOf(rest, kDigits));
    if (Take(rest, "."))
        conversion.precision = ParseDecimal(TakeAnyOf(rest, kDigits));
    // Dropped, since the number is passed as an int.
    Take(rest, "l");
    if (rest.empty() || "diuxXo"sv.find(rest[0]) == rest.npos)
        return std::nullopt;
    conversion.letter = rest[0];
    format = rest.substr(1);
    return conversion;
}

// Answers the length that the number needs, which may be more than there was room for.
size_t Print(std::span<char> out, const Conversion& conversion, int number)
{
    char format[2 * kNameSize];
    // Flags "0" and letter d make "%0*.*d". A width capped at kNameSize still overfills the name,
    // so it is refused, not shortened.
    std::snprintf(format, sizeof format, "%%%.*s*.*%c",
                  std::min(static_cast<int>(conversion.flags.size()), kNameSize),
                  conversion.flags.data(), conversion.letter);
    return std::snprintf(out.data(), out.size(), format, std::min(conversion.width, kNameSize),
                         std::min(conversion.precision, kNameSize), number);
}

std::optional<std::string_view> MakeBaseName(std::span<char> name, std::string_view format,
                                             int docId)
{
    size_t length = 0;
    bool idPlaced = false;
    while (!format.empty() && length < name.size()) {
        // Tested before the conversion, so "%%d" becomes "%d" and uses no id.
        if (Take(format, "%%")) {
            name[length++] = '%';
        } else if (const auto conversion = idPlaced ? std::nullopt : TakeConversion(format)) {
            length += Print(name.subspan(length), *conversion, docId);
            idPlaced = true;
        } else {
            name[length++] = format[0];
            format.remove_prefix(1);
        }
    }
    // Equality fails too, because Print then lost its last character to the terminator.
    if (length >= name.size())
        return std::nullopt;
    return std::string_view(name.data(), length);
}

} // namespace

bool MakeImagePath(std::span<char> path, std::string_view directory, std::string_view nameFormat,
                   int docId, std::string_view extension)
{
    char room[kNameSize];
    const std::optional<std::string_view> name = MakeBaseName(room, nameFormat, docId);
    // The 2 is for the backslash and the dot. Lengths 6, 8 and 3 make 19 and need a path of at
    // least 20, for the terminator.
    if (!name || directory.size() + name->size() + extension.size() + 2 >= path.size())
        return false;
    for (const std::string_view piece : {directory, "\\"sv, *name, "."sv, extension})
        path = path.subspan(CopyText(path, piece));
    return true;
}
