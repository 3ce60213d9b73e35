/*
 * Reads and writes the per-patient archive of scanned document images. Entries live in one table
 * and their kinds in another. Pictures are stored as Base64 text produced and read by
 * ImagemDigitalizada. Lookups return TConsulta results or plain structs. Gravar validates its
 * input, encodes every page before opening a transaction, and then inserts or updates one row per
 * page, commits only when all rows are written, and reports through TGravacaoDigitalizacao. Writes
 * stamp the session user into Ordem_Usuario.
 */
#include "uDigitalizacao.h"

#include "uImagemDigitalizada.h"

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"

namespace {
const QString Tabela = QStringLiteral("KV_Imagens.KV_Clinica_Digitalizacao");
const QString TabelaTipo = QStringLiteral("KV_Imagens.KV_Clinica_Tipo_Digitalizacao");
} // namespace

TPacienteDigitalizacao TDigitalizacoes::BuscarPaciente(const QString& codigo)
{
    TPacienteDigitalizacao p;
    // Surrounding spaces are ignored, so " 42 " looks up code 42. An empty or blank text returns
    // the default struct, which has a valid code and Ordem -1.
    const QString texto = codigo.trimmed();
    if (texto.isEmpty())
        return p;
    bool ok = false;
    const int numero = texto.toInt(&ok);
    // Both QString::toInt and IsNumeric must accept the text. For example "12a" fails toInt and
    // comes back with CodigoValido false.
    if (!ok || !TGerais::IsNumeric(texto)) {
        p.CodigoValido = false;
        return p;
    }
    // When several patients share a code, ordering by Ordem with LIMIT 1 picks the one with the
    // lowest Ordem. When no row matches, Ordem stays -1.
    TConsulta q(FConexao, QStringLiteral("Select Ordem, Nome From KV_Clinica_Paciente Where Codigo = :codigo "
                                         " Order by Ordem LIMIT 1"));
    q.Param(QStringLiteral("codigo"), numero);
    if (q.Abrir()) {
        p.Ordem = q.Inteiro(QStringLiteral("Ordem"));
        p.Nome = q.Texto(QStringLiteral("Nome"));
    }
    return p;
}

QString TDigitalizacoes::Sql_Listar()
{
    // The inner join drops entries whose type row is gone. The left join keeps entries with no
    // professional, whose Profissional is then empty. Imagem is not selected, so listing never
    // loads the pictures.
    return QStringLiteral("Select D.Ordem, T.Nome Tipo, D.Data_Cadastro, D.Ordem_Paciente, D.Ordem_Tipo, "
                          " D.Observacao, D.Ordem_Medico, U.Nome Profissional "
                          " From %1 D "
                          " Inner Join %2 T On T.Ordem = D.Ordem_Tipo "
                          " Left Join KV_Clinica_Usuario U On D.Ordem_Medico = U.Ordem "
                          " Where D.Ordem_Paciente = :paciente Order by D.Ordem")
        .arg(Tabela, TabelaTipo);
}

TConsulta TDigitalizacoes::Listar(int ordemPaciente)
{
    TConsulta q(FConexao, Sql_Listar());
    q.Param(QStringLiteral("paciente"), ordemPaciente);
    q.Executar();
    return q;
}

int TDigitalizacoes::Contar(int ordemPaciente)
{
    TConsulta q(FConexao, QStringLiteral("Select Count(Ordem) Total From %1 Where Ordem_Paciente = :paciente").arg(Tabela));
    q.Param(QStringLiteral("paciente"), ordemPaciente);
    // Count always returns one row; the 0 fallback covers the case where Abrir finds none.
    return q.Abrir() ? q.Inteiro(QStringLiteral("Total")) : 0;
}

TConsulta TDigitalizacoes::Tipos()
{
    TConsulta q(FConexao, QStringLiteral("Select Ordem, Codigo, Nome From %1 Where Inativo = 0 Order by Ordem").arg(TabelaTipo));
    q.Executar();
    return q;
}

TConsulta TDigitalizacoes::Profissionais()
{
    TConsulta q(FConexao, QStringLiteral("Select Ordem, Codigo, Nome From KV_Clinica_Usuario "
                                         " Where Ordem_Especialidade <> -1 and Inativo = 0 Order by Codigo"));
    q.Executar();
    return q;
}

std::optional<TEntradaDigitalizacao> TDigitalizacoes::Abrir(int ordem)
{
    // The type comes through a left join, so an entry whose type was removed still opens.
    TConsulta q(FConexao, QStringLiteral("Select D.Ordem, D.Ordem_Paciente, D.Ordem_Tipo, D.Ordem_Medico, D.Observacao, "
                                         " D.Data_Cadastro, D.Imagem, T.Nome Tipo "
                                         " From %1 D Left Join %2 T On T.Ordem = D.Ordem_Tipo Where D.Ordem = :ordem")
                              .arg(Tabela, TabelaTipo));
    q.Param(QStringLiteral("ordem"), ordem);
    if (!q.Abrir())
        return std::nullopt;
    TEntradaDigitalizacao e;
    e.Ordem = q.Inteiro(QStringLiteral("Ordem"));
    e.Ordem_Paciente = q.Inteiro(QStringLiteral("Ordem_Paciente"));
    e.Ordem_Tipo = q.Inteiro(QStringLiteral("Ordem_Tipo"));
    // A null professional becomes -1, the same value TDadosDigitalizacao uses for none.
    e.Ordem_Medico = q.Nulo(QStringLiteral("Ordem_Medico")) ? -1 : q.Inteiro(QStringLiteral("Ordem_Medico"));
    e.Observacao = q.Texto(QStringLiteral("Observacao"));
    e.Data_Cadastro = q.DataHora(QStringLiteral("Data_Cadastro"));
    e.Tipo = q.Texto(QStringLiteral("Tipo"));
    // When the stored text cannot be decoded, Imagem is a null QImage; the rest of the entry is
    // still returned.
    e.Imagem = ImagemDigitalizada::DeBase64(q.Texto(QStringLiteral("Imagem")));
    return e;
}

std::optional<QString> TDigitalizacoes::PerguntaExclusao(int ordem)
{
    TConsulta q(FConexao, QStringLiteral("Select D.Data_Cadastro, D.Observacao, T.Nome Tipo "
                                         " From %1 D Left Join %2 T On T.Ordem = D.Ordem_Tipo Where D.Ordem = :ordem")
                              .arg(Tabela, TabelaTipo));
    q.Param(QStringLiteral("ordem"), ordem);
    if (!q.Abrir())
        return std::nullopt;
    // The type and the date in dd/MM/yyyy HH:mm form share one line.
    QString texto = QStringLiteral("Confirmar a exclusão do registro?\n\n") + q.Texto(QStringLiteral("Tipo"))
        + QStringLiteral(" - ") + q.DataHora(QStringLiteral("Data_Cadastro")).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    const QString obs = q.Texto(QStringLiteral("Observacao")).trimmed();
    // An observation is added on its own line only when it is not blank.
    if (!obs.isEmpty())
        texto += QLatin1Char('\n') + obs;
    return texto;
}

TGravacaoDigitalizacao TDigitalizacoes::Gravar(const TDadosDigitalizacao& d, const QImage& imagem,
                                               const QString& extensao, const QList<QImage>& maisPaginas)
{
    TGravacaoDigitalizacao g;
    // The checks run in a fixed order and return at the first failure, so only one message and one
    // focus target are reported, and nothing is written.
    if (d.Ordem_Paciente < 0) {
        g.Mensagem = QStringLiteral("Informe o Paciente!");
        g.Campo = QStringLiteral("EdtCodPaciente");
        return g;
    }
    if (d.Ordem_Tipo < 0) {
        g.Mensagem = QStringLiteral("Informe o Tipo!");
        g.Campo = QStringLiteral("CBox_Tipo");
        return g;
    }
    if (imagem.isNull()) {
        g.Mensagem = QStringLiteral("Escolha uma imagem!");
        return g;
    }
    // Encoded before anything is written: a picture that cannot be converted stores nothing.
    QStringList textos;
    // The main picture is page 0 and the extra pages follow in list order. One page that fails to
    // encode refuses the whole save, with that page's encoder message.
    for (const QImage& pagina : QList<QImage>{imagem} + maisPaginas) {
        QString erro;
        const QString texto = ImagemDigitalizada::ParaBase64(pagina, extensao, &erro);
        if (texto.isEmpty()) {
            g.Mensagem = erro;
            return g;
        }
        textos << texto;
    }
    // Longer text is cut rather than refused: a 350-character observation is stored as its first
    // 300 characters.
    const QString observacao = d.Observacao.left(MaxObservacao);

    TTransacao transacao(FConexao);
    for (int i = 0; i < textos.size(); ++i) {
        // Only page 0 of an existing entry is an update; extra pages always become new rows. For
        // example, Ordem 7 with two extra pages updates 7 and inserts two rows, so Ordens becomes
        // {7, a, b}.
        const bool inserir = i > 0 || d.Ordem < 0;
        TConsulta q(FConexao, inserir
                                  ? QStringLiteral("Insert Into %1 (Ordem_Usuario, Ordem_Paciente, Ordem_Medico, "
                                                   " Ordem_Tipo, Observacao, Imagem) Values (:usuario, :paciente, "
                                                   " :medico, :tipo, :obs, :imagem) RETURNING Ordem")
                                        .arg(Tabela)
                                  : QStringLiteral("Update %1 Set Ordem_Usuario = :usuario, Ordem_Paciente = :paciente, "
                                                   " Ordem_Medico = :medico, Ordem_Tipo = :tipo, Observacao = :obs, "
                                                   " Imagem = :imagem Where Ordem = :ordem")
                                        .arg(Tabela));
        q.Param(QStringLiteral("usuario"), FSessao.OrdemUsuario())
            .Param(QStringLiteral("paciente"), d.Ordem_Paciente)
            .Param(QStringLiteral("medico"), d.Ordem_Medico)
            .Param(QStringLiteral("tipo"), d.Ordem_Tipo)
            .Param(QStringLiteral("obs"), observacao)
            .Param(QStringLiteral("imagem"), textos[i]);
        if (inserir) {
            // RETURNING Ordem gives the new key as a result row, which is why the insert is opened
            // as a query rather than executed.
            q.Abrir();
            g.Ordens << q.Inteiro(QStringLiteral("Ordem"));
        } else {
            q.Param(QStringLiteral("ordem"), d.Ordem);
            q.Executar();
            if (q.LinhasAfetadas() == 0) {
                // Deleted at another workstation meanwhile: nothing is written.
                g.Mensagem = QStringLiteral("Registro não encontrado.");
                return g;
            }
            g.Ordens << d.Ordem;
        }
    }
    // The commit happens only after every page has been written.
    transacao.Confirmar();
    return g;
}

void TDigitalizacoes::TrocarProfissional(int ordem, int ordemProfissional)
{
    // No row count is checked, so an entry that no longer exists is silently left alone.
    TConsulta(FConexao, QStringLiteral("Update %1 Set Ordem_Usuario = :usuario, Ordem_Medico = :medico "
                                       " Where Ordem = :ordem").arg(Tabela))
        .Param(QStringLiteral("usuario"), FSessao.OrdemUsuario())
        .Param(QStringLiteral("medico"), ordemProfissional)
        .Param(QStringLiteral("ordem"), ordem)
        .Executar();
}

void TDigitalizacoes::GravarImagem(int ordem, const QImage& imagem)
{
    QString erro;
    // The format is fixed to JPEG here, whatever the entry was stored as before.
    const QString texto = ImagemDigitalizada::ParaBase64(imagem, QStringLiteral("JPG"), &erro);
    if (texto.isEmpty())
        throw TErroBanco(erro);
    TConsulta(FConexao, QStringLiteral("Update %1 Set Imagem = :imagem Where Ordem = :ordem").arg(Tabela))
        .Param(QStringLiteral("imagem"), texto)
        .Param(QStringLiteral("ordem"), ordem)
        .Executar();
}

bool TDigitalizacoes::Excluir(int ordem)
{
    TConsulta q(FConexao, QStringLiteral("Delete From %1 Where Ordem = :ordem").arg(Tabela));
    q.Param(QStringLiteral("ordem"), ordem);
    q.Executar();
    // Returns false when the entry was already gone, for example deleted at another workstation.
    return q.LinhasAfetadas() > 0;
}
