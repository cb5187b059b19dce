/*
 * Hides from callers which set of rectangle fields the record uses: getters widen 16-bit values to
 * VRect, and setters clamp when they have to store 16 bits. The choice is made anew on each call,
 * and a setter writes only the chosen field, leaving its counterpart as it was.
 */
#include "QVFilterRects.h"

#include <algorithm>
#include <cstdint>

namespace qvfilter {

namespace {

bool uses32Bit(const FilterRecord* record)
{
    return record->bigDocumentData && record->bigDocumentData->PluginUsing32BitCoordinates;
}

VRect widen(const Rect& r) { return {r.top, r.left, r.bottom, r.right}; }

// Clamps because a plain cast would wrap: 40000 becomes 32767 here, not -25536. A clamped
// rectangle therefore covers less than was asked for.
int16_t narrow(int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

Rect narrow(const VRect& r) { return {narrow(r.top), narrow(r.left), narrow(r.bottom), narrow(r.right)}; }

} // namespace

VRect filterRect(const FilterRecord* record)
{
    return uses32Bit(record) ? record->bigDocumentData->filterRect32 : widen(record->filterRect);
}

VRect inRect(const FilterRecord* record)
{
    return uses32Bit(record) ? record->bigDocumentData->inRect32 : widen(record->inRect);
}

VRect outRect(const FilterRecord* record)
{
    return uses32Bit(record) ? record->bigDocumentData->outRect32 : widen(record->outRect);
}

void setInRect(FilterRecord* record, const VRect& rect)
{
    if (uses32Bit(record))
        record->bigDocumentData->inRect32 = rect;
    else
        record->inRect = narrow(rect);
}

void setOutRect(FilterRecord* record, const VRect& rect)
{
    if (uses32Bit(record))
        record->bigDocumentData->outRect32 = rect;
    else
        record->outRect = narrow(rect);
}

void setMaskRect(FilterRecord* record, const VRect& rect)
{
    if (uses32Bit(record))
        record->bigDocumentData->maskRect32 = rect;
    else
        record->maskRect = narrow(rect);
}

} // namespace qvfilter
