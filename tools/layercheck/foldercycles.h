#pragma once
// Include cycles between the folders of a source tree, and the list of the
// cycles accepted for now.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "includescan.h"

using FolderSet = std::set<std::string>;

// The folder a file counts in: its first two levels ("ai/speed/x.h" ->
// "ai/speed"), its library's folder for the files directly in it ("ai/x.h"
// -> "ai"), "." for the root's own files.
std::string FolderOf(std::string_view path);

// Each set of two or more folders whose files include one another's headers
// round a loop, in name order.
std::vector<FolderSet> FolderCycles(const std::vector<Include>& includes);

// The accepted cycles: blocks of folder names (any spacing, one block a
// cycle) separated by blank lines; '#' starts a comment line. Nothing, with
// `error` set, when the file cannot be read.
std::optional<std::vector<FolderSet>> ReadAcceptedCycles(const std::filesystem::path& file, std::string& error);

// One message for each cycle that no accepted cycle holds whole, naming the
// folders that joined it and one include of each that closes the loop.
std::vector<std::string> CycleBreaches(const std::vector<FolderSet>& cycles, const std::vector<FolderSet>& accepted,
                                       const std::vector<Include>& includes);

// One note for each accepted cycle that is no longer whole, so its block can
// shrink or go.
std::vector<std::string> ShrunkCycles(const std::vector<FolderSet>& cycles, const std::vector<FolderSet>& accepted);

// The folders of a set on one line, space separated.
std::string FolderList(const FolderSet& folders);
