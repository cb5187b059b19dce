#include "ExportFakes.h"

#include <QFileInfo>

void FakeSharingService::performWithItems(const QStringList& given, const QString& givenText, Completion completion)
{
    ++performs;
    items = given;
    text = givenText;
    itemsExisted = !given.isEmpty();
    for (const QString& item : given)
        itemsExisted = itemsExisted && QFileInfo::exists(item);
    completion(answer, readLater);
}
