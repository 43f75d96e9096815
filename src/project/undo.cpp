#include "project/undo.h"

namespace trelvan {

namespace {

void copyGeometry(const KeyFrame &from, KeyFrame &to, int nPoint)
{
    to.method = from.method;
    to.nFrame = from.nFrame;
    to.offsetX = from.offsetX;
    to.offsetY = from.offsetY;
    for (int i = 0; i < nPoint; ++i)
        to.point[i] = from.point[i];
}

} // namespace

void Undo::saveForUndo(const Workset &ws)
{
    uws.nPoint = ws.nPoint;
    uws.nBound = ws.nBound;
    uws.nKFrame = ws.nKFrame;
    uws.width = ws.width;
    uws.height = ws.height;
    for (int b = 0; b < ws.nBound; ++b) {
        uws.boundStart[b] = ws.boundStart[b];
        uws.boundEnd[b] = ws.boundEnd[b];
    }
    for (int k = 0; k < ws.nKFrame; ++k) {
        auto &slot = uws.kf[std::size_t(k)];
        if (!slot)
            slot.emplace(uws.width, uws.height);
        copyGeometry(ws.frame(k), *slot, ws.nPoint);
    }
    source = &ws;
    sourceSerial = ws.serial;
    undoAble = true;
}

bool Undo::doUndo(Workset &ws)
{
    if (!undoAble)
        return false;
    undoAble = false;
    if (&ws != source || ws.serial != sourceSerial)
        return false;
    ws.nPoint = uws.nPoint;
    ws.nBound = uws.nBound;
    ws.nKFrame = uws.nKFrame;
    ws.width = uws.width;
    ws.height = uws.height;
    for (int b = 0; b < uws.nBound; ++b) {
        ws.boundStart[b] = uws.boundStart[b];
        ws.boundEnd[b] = uws.boundEnd[b];
    }
    for (int k = 0; k < uws.nKFrame; ++k) {
        // Slots of one project are never cleared, so every slot the snapshot
        // names still exists; the guard keeps that an invariant, not a hope.
        auto &slot = ws.kf[std::size_t(k)];
        if (!slot)
            slot.emplace(ws.width, ws.height);
        copyGeometry(*uws.kf[std::size_t(k)], *slot, uws.nPoint);
    }
    return true;
}

} // namespace trelvan
