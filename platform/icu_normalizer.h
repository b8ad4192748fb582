// The engine's canonical equivalence, made with ICU's normalisation form C (the library Qt
// itself uses for its locale services).
#pragma once

#include "core/services.h"

namespace numora {

class IcuNormalizer final : public Normalizer {
public:
    // Makes ICU's tables ready, so that the first Update does not wait for them.
    IcuNormalizer();
    bool isPlain(TextView text) const override;
    bool startsPiece(char32_t c) const override;
    Text composed(TextView text) const override;

private:
    struct PlainUnits;
    static const PlainUnits& plainUnits();

    const PlainUnits& plain_;
};

}  // namespace numora
