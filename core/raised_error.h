// The raised error: a command that meets a problem it cannot go on from throws this with the
// message for the user. It ends the command at once; whatever the command changed before
// stays changed. The application catches it where Qt delivers events and shows the message
// in its error box.
#pragma once

#include <exception>
#include <utility>

#include "core/text.h"

namespace numora {

class RaisedError : public std::exception {
public:
    explicit RaisedError(Text message) : message_(std::move(message)) {}
    const Text& message() const { return message_; }
    const char* what() const noexcept override { return "numora::RaisedError"; }

private:
    Text message_;
};

}  // namespace numora
