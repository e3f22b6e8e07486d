#pragma once
// Look-ups of named entries in the loaded mod's data trees: a season race
// overrides its season, which overrides the mod.
class DataNode;

// The first child named `name` (case ignored) of first, then of second, then
// of third (each only when given), then, with useGlobal, of the global data
// tree; null when none has it.
DataNode* FindNodeInTrees(const char* name, const DataNode* first, const DataNode* second, const DataNode* third,
                          bool useGlobal);

// The global data tree's top-level "Season" entry whose value equals the
// current season's name (the player file's "Season", cut at its last "."),
// case ignored; null when there is none or no season is chosen.
DataNode* FindCurrentSeason();

// FindNodeInTrees with the current season race, the current season and the
// global data tree.
DataNode* FindNamedNode(const char* name);
