/*
 * Registry of payment forms, built on the generic code-and-name form with its own catalogue,
 * subject and saved-layout prefix.
 */
#include "U_Formas_Recebimento.h"

#include "finance/uFormasRecebimento.h"

namespace {
TF_CadastroCodigoNome::TOpcoes Opcoes()
{
    TF_CadastroCodigoNome::TOpcoes o;
    o.Assunto = QStringLiteral("Formas Recebimento");
    o.PrefixoLayout = QStringLiteral("Formas_Recebimento_");
    // The code field is read-only, so only the catalogue assigns codes.
    o.CodigoSomenteLeitura = true;
    return o;
}
} // namespace

TF_Formas_Recebimento::TF_Formas_Recebimento(TContexto contexto, QWidget* parent)
    : TF_CadastroCodigoNome(contexto, std::make_unique<TFormasRecebimento>(contexto.Conexao, contexto.Sessao),
                            Opcoes(), parent)
{
    setObjectName(QStringLiteral("TF_Formas_Recebimento"));
}
