/*
 * Binds the code-and-name screen to account categories, whose codes come from the rules. In tags 1
 * and 2 it serves an account screen and returns the saved category to that screen's list.
 */
#include "U_Categorias_Conta.h"

#include "app/u_Principal.h"
#include "finance/uCategorias.h"
#include "platform/db/uErroBanco.h"

namespace {
TF_CadastroCodigoNome::TOpcoes Opcoes()
{
    TF_CadastroCodigoNome::TOpcoes o;
    o.Assunto = QStringLiteral("Categorias Conta");
    o.PrefixoLayout = QStringLiteral("Categorias_Pesquisa_");
    return o;
}
} // namespace

TF_Categorias_Conta::TF_Categorias_Conta(TContexto contexto, QWidget* parent)
    : TF_CadastroCodigoNome(contexto, std::make_unique<TCategorias>(contexto.Conexao, contexto.Sessao), Opcoes(),
                            parent)
{
    setObjectName(QStringLiteral("TF_Categorias_Conta"));
}

bool TF_Categorias_Conta::DevolverLinha(int /*linha*/)
{
    // Any non-zero tag swallows the row, so "Editar" does nothing there.
    return Tag() != 0;
}

void TF_Categorias_Conta::AposGravar(const TGravacao& g)
{
    if (Tag() != 1 && Tag() != 2) {
        BtnNovo->setFocus();
        return;
    }
    if (!PerguntarRetorno())
        throw TAbortoSilencioso();
    // FComboDestino is a QPointer: if the caller's list has been destroyed, it reads as null and
    // the refill is skipped.
    if (FComboDestino) {
        TF_Principal::Carregar_Combos(FContexto.Conexao, QStringLiteral("KV_Contas_Categorias"), FComboDestino, true);
        const int indice = FComboDestino->findData(g.Ordem);
        // A category not found in the refilled list gives index -1: nothing is selected and the
        // list's Tag is set to -1.
        FComboDestino->setCurrentIndex(indice);
        FComboDestino->setProperty("Tag", indice >= 0 ? g.Ordem : -1);
    }
    close();
}
