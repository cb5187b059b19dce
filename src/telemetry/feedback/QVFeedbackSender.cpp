/*
 * Passes a feedback sheet to the network manager, or answers with an error when no backend host is
 * configured. Both outcomes leave through the same lambda, which moves the completion to the main
 * thread, so a refusal and a network reply reach the caller in the same way.
 */
#include "telemetry/feedback/QVFeedbackSender.h"

#include "foundation/QVDispatchOnMainThread.h"
#include "services/QVSLocalization.h"
#include "telemetry/network/QVBackendSettings.h"
#include "telemetry/network/QVNetworkManager.h"
#include "telemetry/network/QVVantorelURL.h"

QVFeedbackSender::QVFeedbackSender(QVNetworkManager& network) : m_network(network) {}

void QVFeedbackSender::sendFeedback(const QVFeedbackSheet& sheet, Completion completion)
{
    auto finish = [completion = std::move(completion)](std::optional<QVError> error) {
        QVDispatchOnMainThread([completion, error] {
            if (completion)
                completion(error);
        });
    };
    // A default or loopback address would post the user's text to a stranger.
    if (!QVBackendSettings::hasConfiguredHost()) {
        finish(QVError(QVNetworkErrorDomain, QVFeedbackErrorNoBackend,
                       {{QStringLiteral("NSLocalizedDescription"),
                         QVSLocalization::localizedStringForKey(
                             QStringLiteral("Feedback cannot be sent from this installation: "
                                            "no feedback server is configured."))}}));
        return;
    }
    // A nullopt from serialize() becomes an empty map. The callback copies finish and drops the
    // reply's payload, so it needs nothing from this object when the answer arrives.
    m_network.sendMutlipartFormWithURL(QVVantorelURL::toURL(QVVantorelURL::feedback()), sheet.serialize().value_or(QVariantMap()),
                                       [finish](std::optional<QVError> error, QVariant) { finish(error); });
}
