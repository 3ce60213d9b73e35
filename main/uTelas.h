#pragma once

class TF_Principal;

// Tells the main window which screens exist; menu items of the others stay disabled.
void RegistrarTelas(TF_Principal& principal);
