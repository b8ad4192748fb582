// The state of a journal file: one byte after the magic line (platform/journal_file.h), one
// value of JournalState, one call of JournalFile that makes it. What each state guarantees,
// and the crashes covered, are in the journal's note (core/run_journal.h).
//
//   state           byte  JournalState    made by
//   running         R     Running         JournalFile::planRun (written with the plan)
//   finished        F     Finished        JournalFile::endRun
//   answered        C     Answered        JournalFile::markAnswered
//   undone          U     Undone          JournalFile::markUndone
//   partly undone   P     PartlyUndone    JournalFile::markPartlyUndone
//
// The bytes are those on disk since the first version and never change: C was once named for
// a "closed" run.
#pragma once

namespace numora {

enum class JournalState { Running, Finished, Answered, Undone, PartlyUndone };

constexpr char stateByte(JournalState state) {
    switch (state) {
        case JournalState::Running:
            return 'R';
        case JournalState::Finished:
            return 'F';
        case JournalState::Answered:
            return 'C';
        case JournalState::Undone:
            return 'U';
        case JournalState::PartlyUndone:
            return 'P';
    }
    return '\0';
}

// The state of a byte; false for a byte that is none.
constexpr bool stateOfByte(char byte, JournalState& state) {
    for (const JournalState s :
         {JournalState::Running, JournalState::Finished, JournalState::Answered,
          JournalState::Undone, JournalState::PartlyUndone}) {
        if (stateByte(s) == byte) {
            state = s;
            return true;
        }
    }
    return false;
}

// Whether a journal in state `from` may be put in state `to` (the transitions of the note in
// core/run_journal.h). No state leads back to running; a run that finished or was answered is
// never cut short or answered again; a run put back may be found partly put back afterwards,
// and one partly put back may be taken back again.
//
//   from \ to       finished  answered  undone  partly undone
//   running         yes       yes       yes     yes
//   finished        -         -         yes     yes
//   answered        -         -         yes     yes
//   undone          -         -         -       yes
//   partly undone   -         -         yes     yes
constexpr bool mayChangeState(JournalState from, JournalState to) {
    switch (to) {
        case JournalState::Running:
            return false;
        case JournalState::Finished:
        case JournalState::Answered:
            return from == JournalState::Running;
        case JournalState::Undone:
            return from != JournalState::Undone;
        case JournalState::PartlyUndone:
            return true;
    }
    return false;
}

}  // namespace numora
