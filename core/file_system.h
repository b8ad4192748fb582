// What Convert and Undo need of the file system, handed in by the caller: three interfaces,
// each with no answer given for an implementation that leaves a function out, so that a file
// system, and above all a decorator that forwards to another, must give every answer itself
// (a decorator that forgets one does not compile). The program uses the POSIX implementations
// in platform/; every path is a full program text, encoded by the implementation before it
// reaches the system.
//
//   ItemMoves       the moves, and whether an item is there           every file system
//   ItemLooks       what an item is, and the taking away of what a    Undo and recovery
//                   move cut halfway left
//   MoveHandOver    moves handed over to the mover, and settled       Convert and Undo
//
// A file system that cannot look at items, or makes every move when asked, says so by
// deriving from LooksAtNoItem<> or MovesMadeWhenAsked<> (below), never by leaving a function
// out; a decorator whose looks change nothing derives from LooksThrough<>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/run_journal.h"
#include "core/text.h"

namespace numora {

class ItemMoves {
public:
    virtual ~ItemMoves() = default;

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
    // it as such (without comparing the names with its plan); a file system with no journal
    // below makes it as moveNoReplace().
    virtual bool movePlanned(std::size_t entry, TextView from, TextView to) = 0;

    // The system's error number (errno) that refused the last move, for telling the user
    // why; 0 when the implementation does not know it.
    virtual int lastMoveError() const = 0;
};

class ItemLooks {
public:
    virtual ~ItemLooks() = default;

    // The identity of the item at `path` (links not followed); unknown where the file system
    // does not tell or nothing is there.
    virtual ItemIdentity identity(TextView path) = 0;

    // identity() of each path, in their order: the check of a whole run's items before Undo.
    // A file system may look at several at once (else identitiesOneByOne()). Undo calls it off
    // its own thread while it makes no other call on the file system.
    virtual std::vector<ItemIdentity> identities(const std::vector<TextView>& paths) = 0;

    // Whether the file system that holds `path` keeps an item's identity for as long as the
    // item lives (across renames and mounts), so that a different identity means a different
    // item. False where it cannot be told.
    virtual bool keepsIdentities(TextView path) = 0;

    // Where `keep` and `name` are two names of one file that is no folder (a move made by a
    // link and an unlink, cut between the two), takes `name` away and returns true; else
    // changes nothing and returns false.
    virtual bool dropSecondName(TextView keep, TextView name) = 0;

    // Where `name` holds an empty file or an empty folder made at `since` (nanoseconds since
    // the epoch) or later, as a move by reservation makes it before it renames its item over
    // it (cut between the two), takes it away with what the reservation made beside it, and
    // returns true; else changes nothing and returns false.
    virtual bool dropReservation(TextView name, std::int64_t since) = 0;
};

// identities() made of one identity() after another.
inline std::vector<ItemIdentity> identitiesOneByOne(ItemLooks& looks,
                                                    const std::vector<TextView>& paths) {
    std::vector<ItemIdentity> found;
    found.reserve(paths.size());
    for (const TextView path : paths) {
        found.push_back(looks.identity(path));
    }
    return found;
}

// Moves handed over: made later, on a thread of their own (the mover), one after another in
// the order they were handed over, while the run decides the next ones (core/moves_ahead.h).
class MoveHandOver {
public:
    virtual ~MoveHandOver() = default;

    // What is at `path`, where the file system knows it without a look at the disk.
    enum class Known {
        Unknown,  // it would have to look
        File,     // an item that is no folder and no link
        Folder,
    };
    virtual Known known(TextView path) = 0;

    // Hands over the move that the run planned for `entry` (see ItemMoves::movePlanned()),
    // from a path that known() has just called a File: the file system and a journal below
    // take it as made from here on. False when it was not handed over (nothing changed then).
    virtual bool handOverPlanned(std::size_t entry, TextView from, TextView to) = 0;

    // Of the moves handed over since the last settle(): how many were made, in order, and
    // the system's error number that refused the next one (0 when all were made).
    struct Settled {
        std::size_t made = 0;
        int error = 0;
    };
    // Waits until every move handed over is made or one is refused. The moves after a refused
    // one are never tried: they are dropped, with all the file system and a journal below
    // kept of them, and so is the refused one (as a refused move, it changed nothing).
    virtual Settled settle() = 0;
    // The same, but the moves not yet begun are dropped as well, as after a refusal; `error`
    // is then ECANCELED.
    virtual Settled cancel() = 0;
};

class FileSystem : public ItemMoves, public ItemLooks, public MoveHandOver {};

// A file system that cannot tell what an item is: every identity unknown, nothing taken away.
template <typename Base = FileSystem>
class LooksAtNoItem : public Base {
public:
    using Base::Base;
    ItemIdentity identity(TextView) override { return {}; }
    std::vector<ItemIdentity> identities(const std::vector<TextView>& paths) override {
        return std::vector<ItemIdentity>(paths.size());
    }
    bool keepsIdentities(TextView) override { return false; }
    bool dropSecondName(TextView, TextView) override { return false; }
    bool dropReservation(TextView, std::int64_t) override { return false; }
};

// A decorator whose looks go to the file system underneath unchanged (they move nothing).
template <typename Base = FileSystem>
class LooksThrough : public Base {
public:
    explicit LooksThrough(ItemLooks& underneath) : looks_(underneath) {}
    ItemIdentity identity(TextView path) override { return looks_.identity(path); }
    std::vector<ItemIdentity> identities(const std::vector<TextView>& paths) override {
        return looks_.identities(paths);
    }
    bool keepsIdentities(TextView path) override { return looks_.keepsIdentities(path); }
    bool dropSecondName(TextView keep, TextView name) override {
        return looks_.dropSecondName(keep, name);
    }
    bool dropReservation(TextView name, std::int64_t since) override {
        return looks_.dropReservation(name, since);
    }

private:
    ItemLooks& looks_;
};

// A file system that hands no move over: it knows no item without a look, and makes every
// move when asked.
template <typename Base = FileSystem>
class MovesMadeWhenAsked : public Base {
public:
    using Base::Base;
    MoveHandOver::Known known(TextView) override { return MoveHandOver::Known::Unknown; }
    bool handOverPlanned(std::size_t, TextView, TextView) override { return false; }
    MoveHandOver::Settled settle() override { return {}; }
    MoveHandOver::Settled cancel() override { return {}; }
};

}  // namespace numora
