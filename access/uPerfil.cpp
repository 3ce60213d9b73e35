/*
 * Reads and writes rows of KV_Clinica_Perfil_Usuario, each row holding one flag column per
 * permission. The static Permissoes list drives the column lists of the search, the insert, the
 * update and the read, so each of these statements uses the same columns in the same order.
 * Inserts reserve a code and write the row inside one TTransacao. Updates find the row by Ordem,
 * while Ler and LerOrdem share one reader keyed by Codigo or by Ordem.
 */
#include "uPerfil.h"

#include "app/uGerais.h"
#include "platform/db/uTransacao.h"

const QList<TPerfis::TPermissao>& TPerfis::Permissoes()
{
    // Adding an entry here adds it to every statement in this file, so the table needs a column
    // with exactly that name.
    static const QList<TPermissao> lista{
        {QStringLiteral("CadastraUsuario"), QStringLiteral("Cadastra Usuário")},
        {QStringLiteral("CadastraPaciente"), QStringLiteral("Cadastra Paciente")},
        {QStringLiteral("CadastroBasico"), QStringLiteral("Cadastro Básicos")},
        {QStringLiteral("ParametrosTela"), QStringLiteral("Altera Parâmetros de Tela")},
        {QStringLiteral("PreConsulta"), QStringLiteral("Abrir Pré - Consulta")},
        {QStringLiteral("Consulta"), QStringLiteral("Abrir Consulta")},
        {QStringLiteral("Atendimento"), QStringLiteral("Abrir Atendimento")},
        {QStringLiteral("DigitalizaFichaCliente"), QStringLiteral("Digitaliza Ficha de Cliente")},
        {QStringLiteral("ExibirTelaChamado"), QStringLiteral("Exibir Tela de Chamado")},
        {QStringLiteral("Edita_Pagamento"), QStringLiteral("Editar Pagamento da Consulta")},
        {QStringLiteral("GeradorRelatorios"), QStringLiteral("Gerador de Relatórios")},
        {QStringLiteral("Administrador"), QStringLiteral("Administrador")},
    };
    return lista;
}

std::unique_ptr<TConsulta> TPerfis::Pesquisar(const QString& texto)
{
    QString sql = QStringLiteral("Select Ordem, Codigo, Nome, CASE Inativo WHEN 0 THEN 'Não' ELSE 'Sim' END Inativo");
    for (const TPermissao& p : Permissoes()) {
        // ExibirTelaChamado is rendered as 'False'/'True', while every other flag is rendered as
        // 'Não'/'Sim'.
        if (p.Coluna == u"ExibirTelaChamado")
            sql += QStringLiteral(", CASE ExibirTelaChamado WHEN 0 THEN 'False' ELSE 'True' END ExibirTelaChamado");
        else
            sql += QStringLiteral(", CASE %1 WHEN 0 THEN 'Não' ELSE 'Sim' END %1").arg(p.Coluna);
    }
    // Where 1=1 gives the clause returned by TGerais::FiltroCodigoNome a Where to follow.
    sql += QStringLiteral(", Data_Cadastro From KV_Clinica_Perfil_Usuario Where 1=1");
    QVariantMap params;
    // FiltroCodigoNome adds its bound values to params, which are bound to the query before it
    // runs.
    sql += TGerais::FiltroCodigoNome(FConexao.Dialeto(), texto, params) + QStringLiteral(" Order By Codigo");
    auto q = std::make_unique<TConsulta>(FConexao, sql);
    q->Params(params).Executar();
    // The caller owns the executed query and reads its rows from it.
    return q;
}

int TPerfis::Inserir(const TPerfil& perfil)
{
    TTransacao transacao(FConexao);
    // The code is reserved inside the same transaction as the insert that uses it.
    const int codigo = TGerais(FConexao).Reservar_Codigo(QStringLiteral("KV_Clinica_Perfil_Usuario"));
    // Column names and placeholders are built in step, for example Codigo, Nome, Inativo,
    // CadastraUsuario… with :Codigo, :Nome, :Inativo, :CadastraUsuario….
    QStringList colunas{QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral("Inativo")};
    QStringList valores{QStringLiteral(":Codigo"), QStringLiteral(":Nome"), QStringLiteral(":Inativo")};
    for (const TPermissao& p : Permissoes()) {
        colunas << p.Coluna;
        valores << QLatin1Char(':') + p.Coluna;
    }
    TConsulta q(FConexao, QStringLiteral("Insert Into KV_Clinica_Perfil_Usuario (%1) Values (%2)")
                              .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    q.Param(QStringLiteral("Codigo"), codigo).Param(QStringLiteral("Nome"), perfil.Nome).Param(QStringLiteral("Inativo"), perfil.Inativo);
    for (const TPermissao& p : Permissoes())
        q.Param(p.Coluna, perfil.Permissoes.value(p.Coluna, false));
    q.Executar();
    // The reserved code is returned only after the commit. An exception from Executar skips the
    // commit.
    transacao.Confirmar();
    return codigo;
}

void TPerfis::Atualizar(const TPerfil& perfil)
{
    // Codigo is not in the Set list, so an update never changes a profile's code.
    QStringList sets{QStringLiteral("Nome = :Nome"), QStringLiteral("Inativo = :Inativo")};
    for (const TPermissao& p : Permissoes())
        sets << QStringLiteral("%1 = :%1").arg(p.Coluna);
    TConsulta q(FConexao, QStringLiteral("Update KV_Clinica_Perfil_Usuario Set %1 Where Ordem = :Ordem")
                              .arg(sets.join(QStringLiteral(", "))));
    q.Param(QStringLiteral("Ordem"), perfil.Ordem).Param(QStringLiteral("Nome"), perfil.Nome).Param(QStringLiteral("Inativo"), perfil.Inativo);
    // As in Inserir, a permission missing from the map is stored as false.
    for (const TPermissao& p : Permissoes())
        q.Param(p.Coluna, perfil.Permissoes.value(p.Coluna, false));
    q.Executar();
}

namespace {

TPerfis::TPerfil LerPerfil(TConexao& conexao, const QString& coluna, int valor)
{
    TPerfis::TPerfil perfil;
    // coluna is placed directly into the SQL text, and the only callers pass Codigo or Ordem.
    // Order By Ordem fixes which row is read when a value repeats.
    TConsulta q(conexao, QStringLiteral("Select * From KV_Clinica_Perfil_Usuario Where %1 = :c Order By Ordem").arg(coluna));
    // When Abrir returns false, the result is a default profile: Ordem -1, Codigo 0, an empty name
    // and an empty permission map.
    if (!q.Param(QStringLiteral("c"), valor).Abrir())
        return perfil;
    perfil.Ordem = q.Inteiro(QStringLiteral("Ordem"));
    perfil.Codigo = q.Inteiro(QStringLiteral("Codigo"));
    perfil.Nome = q.Texto(QStringLiteral("Nome"));
    perfil.Inativo = q.Bool(QStringLiteral("Inativo"));
    for (const TPerfis::TPermissao& p : TPerfis::Permissoes())
        perfil.Permissoes.insert(p.Coluna, q.Bool(p.Coluna));
    return perfil;
}

} // namespace

TPerfis::TPerfil TPerfis::Ler(int codigo) { return LerPerfil(FConexao, QStringLiteral("Codigo"), codigo); }

TPerfis::TPerfil TPerfis::LerOrdem(int ordem) { return LerPerfil(FConexao, QStringLiteral("Ordem"), ordem); }
