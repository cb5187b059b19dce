/*
 * Makes image processors for two protocols; the general protocol's version forwards to the
 * Vantorel one, so both requests end in QVImageProcessor::create().
 */
#include "vexa/QVCoreInjectorService.h"

#include "vexa/QVImageProcessor.h"
#include "vexa/QVVexaService.h"

template <>
std::shared_ptr<QVVantorelImageProcessorProtocol>
QVCoreInjectorService::makeInstanceByProtocol<QVVantorelImageProcessorProtocol>()
{
    QVVexaService::ensureInitialised();
    return QVImageProcessor::create();
}

template <>
std::shared_ptr<QVImageProcessorProtocol> QVCoreInjectorService::makeInstanceByProtocol<QVImageProcessorProtocol>()
{
    return makeInstanceByProtocol<QVVantorelImageProcessorProtocol>();
}
