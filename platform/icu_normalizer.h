// The engine's canonical equivalence, made with ICU's normalisation form C (the library Qt
// itself uses for its locale services).
#pragma once

#include "core/services.h"

namespace numora {

class IcuNormalizer final : public Normalizer {
public:
    bool isPlain(TextView text) const override;
    bool startsPiece(char32_t c) const override;
    Text composed(TextView text) const override;

private:
    struct PlainUnits;
    // Made the first time a text is asked about, not when the window starts.
    static const PlainUnits& plainUnits();
};

}  // namespace numora
