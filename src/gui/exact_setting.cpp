/*
 * Keeps one boolean in QSettings and maps it to the exactness mode, true to Unbounded and false to
 * Bits32. Applying goes from the store to the workbench and the menu item, toggling from the menu
 * item to the workbench and the store.
 */
#include "gui/exact_setting.h"

#include <QAction>
#include <QSettings>

#include "core/app/exact_mode.h"
#include "core/app/workbench.h"

namespace zem::gui {

namespace {

constexpr const char* Key = "exact/unbounded";

QSettings settings()
{
    return QSettings(QStringLiteral("zem"), QStringLiteral("zem"));
}

}  // namespace

bool LoadUnboundedSetting()
{
    return settings().value(QString::fromLatin1(Key), false).toBool();
}

void StoreUnboundedSetting(bool unbounded)
{
    QSettings s = settings();
    s.setValue(QString::fromLatin1(Key), unbounded);
    // Writes the value out now instead of at some later moment.
    s.sync();
}

void ApplyUnboundedSetting(Workbench& wb, QAction* item)
{
    const bool on = LoadUnboundedSetting();
    SetExactMode(wb, on ? ExactMode::Unbounded : ExactMode::Bits32);
    if (item)
        item->setChecked(on);
}

void UnboundedItemToggled(Workbench& wb, QAction* item)
{
    const bool on = item->isChecked();
    SetExactMode(wb, on ? ExactMode::Unbounded : ExactMode::Bits32);
    StoreUnboundedSetting(on);
}

}  // namespace zem::gui
