/*
 * Declares a factory template without a general body, so a protocol works only through a
 * specialisation, which must be declared before its first use.
 */
#pragma once

#include "vexa/QVImageProcessorProtocol.h"

#include <memory>

// Makes objects for the engine's protocols.
class QVCoreInjectorService {
public:
    template <typename Protocol>
    static std::shared_ptr<Protocol> makeInstanceByProtocol();
};

template <>
std::shared_ptr<QVImageProcessorProtocol> QVCoreInjectorService::makeInstanceByProtocol<QVImageProcessorProtocol>();
template <>
std::shared_ptr<QVVantorelImageProcessorProtocol>
QVCoreInjectorService::makeInstanceByProtocol<QVVantorelImageProcessorProtocol>();
