// What Convert needs of the file system, handed in by the caller. The program uses the POSIX
// implementation in platform/; every path is a full program text, encoded by the
// implementation before it reaches the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/run_journal.h"
#include "core/text.h"

namespace numora {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Whether the path names an existing file or folder, links followed. A path that the file
    // system reports absent (no such item, a missing or non-folder parent, a name too long or
    // not valid there) does not exist; any other failure to read its attributes (access
    // denied, a loop of links) counts as existing. A dangling link does not exist.
    virtual bool exists(TextView path) = 0;

    // Renames the item at `from` (a file, a link or a folder with its contents) to `to` in the
    // same folder. Never replaces anything that is at `to`, a dangling link included: then,
    // as on any other refusal, it returns false and nothing has changed.
    virtual bool moveNoReplace(TextView from, TextView to) = 0;

    // The same move, known to be exactly the one the run planned for `entry` of its list: from
    // the entry's path when the run began to the target planned then. A journal below takes
    // it as such (without comparing the names with its plan).
    virtual bool movePlanned(std::size_t entry, TextView from, TextView to) {
        (void)entry;
        return moveNoReplace(from, to);
    }

    // The identity of the item at `path` (links not followed); unknown where the file system
    // does not tell or nothing is there.
    virtual ItemIdentity identity(TextView path) {
        (void)path;
        return {};
    }

    // identity() of each path, in their order: the check of a whole run's items before Undo.
    // A file system may look at several at once. Undo calls it off its own thread while it
    // makes no other call on the file system.
    virtual std::vector<ItemIdentity> identities(const std::vector<TextView>& paths) {
        std::vector<ItemIdentity> found;
        found.reserve(paths.size());
        for (const TextView path : paths) {
            found.push_back(identity(path));
        }
        return found;
    }

    // Whether the file system that holds `path` keeps an item's identity for as long as the
    // item lives (across renames and mounts), so that a different identity means a different
    // item. False where it cannot be told.
    virtual bool keepsIdentities(TextView path) {
        (void)path;
        return false;
    }

    // Where `keep` and `name` are two names of one file that is no folder (a move made by a
    // link and an unlink, cut between the two), takes `name` away and returns true; else
    // changes nothing and returns false.
    virtual bool dropSecondName(TextView keep, TextView name) {
        (void)keep;
        (void)name;
        return false;
    }

    // Where `name` holds an empty file or an empty folder made at `since` (nanoseconds since
    // the epoch) or later, as a move by reservation makes it before it renames its item over
    // it (cut between the two), takes it away with what the reservation made beside it, and
    // returns true; else changes nothing and returns false.
    virtual bool dropReservation(TextView name, std::int64_t since) {
        (void)name;
        (void)since;
        return false;
    }

    // The system's error number (errno) that refused the last move, for telling the user
    // why; 0 when the implementation does not know it.
    virtual int lastMoveError() const { return 0; }

    // Moves handed over: made later, on a thread of their own, one after another in the order
    // they were handed over, while the run decides the next ones (core/moves_ahead.h). A file
    // system that cannot keeps the defaults, and every move is made when asked.

    // What is at `path`, where the file system knows it without a look at the disk.
    enum class Known {
        Unknown,  // it would have to look
        File,     // an item that is no folder and no link
        Folder,
    };
    virtual Known known(TextView path) {
        (void)path;
        return Known::Unknown;
    }

    // Hands over the move that the run planned for `entry` (see movePlanned()), from a path
    // that known() has just called a File: the file system and a journal below take it as
    // made from here on. False when it was not handed over (nothing changed then).
    virtual bool handOverPlanned(std::size_t entry, TextView from, TextView to) {
        (void)entry;
        (void)from;
        (void)to;
        return false;
    }

    // Of the moves handed over since the last settle(): how many were made, in order, and
    // the system's error number that refused the next one (0 when all were made).
    struct Settled {
        std::size_t made = 0;
        int error = 0;
    };
    // Waits until every move handed over is made or one is refused. The moves after a refused
    // one are never tried: they are dropped, with all the file system and a journal below
    // kept of them, and so is the refused one (as a refused move, it changed nothing).
    virtual Settled settle() { return {}; }
    // The same, but the moves not yet begun are dropped as well, as after a refusal; `error`
    // is then ECANCELED.
    virtual Settled cancel() { return settle(); }
};

}  // namespace numora
