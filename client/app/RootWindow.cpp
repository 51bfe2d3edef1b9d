/*
 * A frameless window titled with the product name, whose activation hides it before showing and
 * raising it.
 */
#include "RootWindow.h"

#include "LumatrelBuildSettings.h"

RootWindow::RootWindow(QWindow* parent)
    : BaseRootWindow(parent)
{
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    setTitle(QStringLiteral(LUMATREL_PRODUCT_NAME));
}

void RootWindow::forceActivateWindow()
{
    hide();
    showNormal();
    raise();
    requestActivate();
}
