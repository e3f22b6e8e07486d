#pragma once
// Checks that this machine has all files the network session's track uses: the
// track's AI waypoint, camera, database and scene files and the mod file (its
// images are looked up too but do not count), and the archives its scene file
// names. True outside a network session or while the session description has
// not arrived. Each missing file marks the file transfer as missing track
// files. Names from the session (track, mod, archives) must be plain file
// names: one that holds a folder or a wildcard counts as missing.
bool ListTrackFiles();
