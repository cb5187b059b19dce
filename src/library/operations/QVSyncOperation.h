#pragma once

#include "library/operations/QVCallbackOperation.h"

// The base of the image task operations, which the image queues require.
class QVSyncOperation : public QVCallbackOperation {};
