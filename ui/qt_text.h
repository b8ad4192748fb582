// The engine's texts and Qt's strings are both UTF-16: conversion copies code units as they
// are, lone surrogates included.
#pragma once

#include <QString>

#include "core/text.h"

namespace numora {

inline QString toQString(TextView text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

inline Text toText(const QString& text) {
    return Text(reinterpret_cast<const char16_t*>(text.utf16()),
                static_cast<std::size_t>(text.size()));
}

}  // namespace numora
