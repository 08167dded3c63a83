/*
 * Claims the DATA folder beside the executable through the FolderLock, and reports and returns
 * false only when another program holds it.
 */
#include "app/DataFolderClaim.h"

#include "app/MainFrm.h"
#include "controls/Mrvwindowdef.h"
#include "data/QuorviDef.h"
#include "platform/sys/FolderLock.h"

#include <QFile>

bool ClaimDataFolder(FolderLock& claim)
{
    const QString folder = GetExeDir() + QStringLiteral("/DATA");
    if (claim.claim(QFile::encodeName(folder).toStdString()) != FolderLock::Result::HeldElsewhere)
        return true;
    SetMsgBoxCaption(ProductTitle);
    MsgBoxError(u"データフォルダ[%s]は、すでに起動している別のプログラムが使用しています。\nプログラムを終了します。", folder);
    return false;
}
