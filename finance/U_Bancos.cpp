/*
 * Binds the shared code-and-name screen to TBancos, with the bank's number typed by the user. In
 * the picker tags, it hands the chosen or just-saved bank back to its caller and closes.
 */
#include "U_Bancos.h"

#include "platform/db/uErroBanco.h"

namespace {
TF_CadastroCodigoNome::TOpcoes Opcoes()
{
    TF_CadastroCodigoNome::TOpcoes o;
    o.Assunto = QStringLiteral("Bancos");
    o.PrefixoLayout = QStringLiteral("Bancos_Pesquisa_");
    // Unlike the other catalogues, the number is typed here and stays editable when an existing
    // bank is edited.
    o.CodigoDigitado = true;
    return o;
}
} // namespace

TF_Bancos::TF_Bancos(TContexto contexto, QWidget* parent)
    : TF_CadastroCodigoNome(contexto, std::make_unique<TBancos>(contexto.Conexao, contexto.Sessao), Opcoes(), parent)
{
    setObjectName(QStringLiteral("TF_Bancos"));
}

bool TF_Bancos::DevolverLinha(int linha)
{
    // Any tag but 1 falls through to the ordinary edit of the row.
    if (Tag() != 1)
        return false;
    DevolverEscolha(Grade->Texto(linha, QStringLiteral("Codigo")), Grade->Texto(linha, QStringLiteral("Nome")),
                    Grade->OrdemDaLinha(linha));
    close();
    return true;
}

void TF_Bancos::AposGravar(const TGravacao& g)
{
    if (Tag() != 2) {
        BtnNovo->setFocus();
        return;
    }
    // The bank is already saved; the silent abort only keeps this screen open.
    if (!PerguntarRetorno())
        throw TAbortoSilencioso();
    DevolverEscolha(QString::number(g.Codigo), edt_nome->text(), g.Ordem);
    close();
}
