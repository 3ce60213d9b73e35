/*
 * Configures the catalogue screen for kinds of scanned documents on the shared code-and-name form,
 * with a TTiposDigitalizacao on the context's connection and session behind it, and after each
 * save resets the form to an empty record.
 */
#include "U_Tipo_Digitalizacao.h"

#include "scanning/uTiposDigitalizacao.h"

namespace {
TF_CadastroCodigoNome::TOpcoes Opcoes()
{
    TF_CadastroCodigoNome::TOpcoes o;
    o.Assunto = QStringLiteral("Tipo Digitalização");
    o.PrefixoLayout = QStringLiteral("Tipo_Digitalizacao_Pesquisa_");
    // The code field is read-only on this screen, so a code is never typed here.
    o.CodigoSomenteLeitura = true;
    return o;
}
} // namespace

TF_Tipo_Digitalizacao::TF_Tipo_Digitalizacao(TContexto contexto, QWidget* parent)
    : TF_CadastroCodigoNome(contexto, std::make_unique<TTiposDigitalizacao>(contexto.Conexao, contexto.Sessao), Opcoes(),
                            parent)
{
    setObjectName(QStringLiteral("TF_Tipo_Digitalizacao"));
}

void TF_Tipo_Digitalizacao::AposGravar(const TGravacao&)
{
    BtnGravar->setText(QStringLiteral("Gravar"));
    // Setting FOrdem to -1 and clearing both fields leaves nothing loaded, so the next save cannot
    // update the record just written.
    FOrdem = -1;
    edt_codigo->clear();
    edt_nome->clear();
    EsconderStatus();
    BtnNovo->setFocus();
}
