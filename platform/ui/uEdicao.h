#pragma once

class QLineEdit;

// Fields that hold names in capitals: what the user types or pastes is upper-cased
// as it goes in, the cursor staying where it was. Works beside any validator or mask.
void ForcarMaiusculas(QLineEdit* campo);

// Password fields: hidden, each character shown as "#".
void MascararSenha(QLineEdit* campo);
