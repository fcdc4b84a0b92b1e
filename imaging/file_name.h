#pragma once

#include <span>
#include <string_view>

// Makes "directory\name.extension", the name from its format and the document id. False, with
// `path` unchanged, if the name or the path is too long: a cut one could be another document's.
//
// The format comes from outside and is not a printf format, though it looks like one. Its first
// integer conversion takes the id, "%%" is a percent sign, and all else is plain text.
bool MakeImagePath(std::span<char> path, std::string_view directory, std::string_view nameFormat,
                   int docId, std::string_view extension);
