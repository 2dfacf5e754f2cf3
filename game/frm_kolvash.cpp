/*
 * The board window's members do nothing here except StartGame, which sets EndOnUnload.
 */
#include "frm_kolvash.h"

namespace tavrin {

frmKolvash::frmKolvash(Records &, Scheduler &, Dice &, QWidget *parent) : QWidget(parent) {}
frmKolvash::~frmKolvash() = default;
void frmKolvash::SetPlayer() {}
void frmKolvash::StartGame() { EndOnUnload = true; }

} // namespace tavrin
