#include "uTelas.h"

#include "app/U_ParametrosGerais.h"
#include "app/u_Principal.h"
// --- access ---
#include "access/U_Perfil_Usuario.h"
// --- registry ---
// --- finance ---
// --- scheduling ---
// --- consultation ---

namespace {

template <typename Tela>
void Registrar(TF_Principal& principal, const char* classe)
{
    principal.RegistrarTela(QString::fromLatin1(classe), [](TContexto& c) -> QWidget* { return new Tela(c); });
}

} // namespace

void RegistrarTelas(TF_Principal& principal)
{
    Registrar<TF_Parametros>(principal, "TF_Parametros");
    // --- access ---
    Registrar<TF_Perfil_Usuario>(principal, "TF_Perfil_Usuario");
    // --- registry ---
    // --- finance ---
    // --- scheduling ---
    // --- consultation ---
}
