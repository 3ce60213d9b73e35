/*
 * Patient data access for KV_Clinica_Paciente and its required-field settings. SqlPesquisa builds
 * the search SQL and Pesquisar runs it; Ler and Foto load a record and its photo text separately.
 * Validar applies the field rules, the CPF check and the date parse, and only on success stores
 * the parsed date into the patient. Gravar then writes the patient and the photo action in one
 * transaction. CodigoSimilar and MensagemSimilar serve the name-and-birthdate duplicate warning,
 * and LerObrigatorios makes sure the single settings row exists before GravarObrigatorios updates
 * it.
 */
#include "uPaciente.h"

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"

namespace {

const QString Tabela = QStringLiteral("KV_Clinica_Paciente");

// Empty texts are stored as '' (never NULL), as the screen always did.
QString T(const QString& s)
{
    // Only a null QString is replaced; a non-null empty one is already '' and passes through as it
    // is.
    return s.isNull() ? QStringLiteral("") : s;
}

QVariant DataOuNulo(const QDate& d)
{
    // An invalid date becomes a null QVariant that still carries the QDate type, so
    // Data_Nascimento is bound as a null date.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

} // namespace

QString TPacientes::Digitos(const QString& texto)
{
    // Keeps only the characters '0' to '9': "12.345-678" gives "12345678".
    QString d;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            d += c;
    return d;
}

TDataDigitada TDataDigitada::De(const QString& texto)
{
    TDataDigitada r;
    const QString d = TPacientes::Digitos(texto);
    // Vazia is decided from the digits, so a text made only of separators, such as "__/__/____",
    // counts as empty.
    r.Vazia = d.isEmpty();
    // Exactly eight digits are read as day, month, year: "25/12/1990" gives QDate(1990, 12, 25).
    // Any other count leaves Data unset while Vazia stays false.
    if (d.size() == 8)
        r.Data = QDate(d.mid(4, 4).toInt(), d.mid(2, 2).toInt(), d.left(2).toInt());
    return r;
}

std::optional<QString> TPacientes::SqlPesquisa(const TDialeto& dialeto, const TPesquisaPaciente& p,
                                               QVariantMap& params)
{
    const QString texto = p.Texto.trimmed();
    // With neither an Ordem nor any text there is nothing to search, and the caller gets no query.
    if (p.Ordem < 0 && texto.isEmpty())
        return std::nullopt;
    QString sql = QStringLiteral(
        "Select Ordem, Data_Cadastro, Codigo, CPF, Nome, Data_Nascimento,"
        " Fone, Whatsapp, Inscricao, Cep, Endereco, Numero, Bairro, Cidade,"
        " Estado, Sexo, Responsavel, Parentesco, Observacao,"
        " CASE Inativo WHEN 0 THEN 'Não' ELSE 'Sim' END Inativo, Email, Indicacao, Instagram"
        " From KV_Clinica_Paciente Where 1=1");
    switch (p.Status) {
    case TPesquisaPaciente::TStatus::Ativos: sql += QStringLiteral(" and Inativo = 0"); break;
    case TPesquisaPaciente::TStatus::Inativos: sql += QStringLiteral(" and Inativo = 1"); break;
    case TPesquisaPaciente::TStatus::Todos: break;
    }
    // An Ordem takes precedence over the text; otherwise a whole number searches the code and any
    // other text the name.
    if (p.Ordem >= 0) {
        sql += QStringLiteral(" and Ordem = :ordem");
        params.insert(QStringLiteral("ordem"), p.Ordem);
    } else if (TGerais::IsNumeric(texto)) {
        sql += QStringLiteral(" and Codigo = :codigo");
        params.insert(QStringLiteral("codigo"), texto.toLongLong());
    } else {
        sql += QStringLiteral(" and ") + dialeto.Contem(QStringLiteral("Nome"), QStringLiteral(":nome"));
        const QString literal = TDialeto::EscaparLike(texto);
        // For example, "SIL" gives "SIL%" for Iniciado and "%SIL%" otherwise; the wildcards are
        // added after EscaparLike.
        params.insert(QStringLiteral("nome"), p.Tipo == TPesquisaPaciente::TTipo::Iniciado
                                                   ? literal + u'%'
                                                   : u'%' + literal + u'%');
    }
    return sql;
}

std::optional<TConsulta> TPacientes::Pesquisar(const TPesquisaPaciente& pesquisa)
{
    QVariantMap params;
    const auto sql = SqlPesquisa(FConexao.Dialeto(), pesquisa, params);
    if (!sql)
        return std::nullopt;
    // Built in place, so the TConsulta is constructed only once, inside the optional.
    std::optional<TConsulta> q(std::in_place, FConexao, *sql);
    q->Params(params).Executar();
    return q;
}

std::optional<TPaciente> TPacientes::Ler(int ordem)
{
    TConsulta q(FConexao, QStringLiteral(
        "Select Ordem, Codigo, Data_Cadastro, CPF, Nome, Data_Nascimento, Fone, Whatsapp, Inscricao, Cep,"
        " Endereco, Numero, Bairro, Cidade, Estado, Sexo, Responsavel, Parentesco, Observacao, Email,"
        " Indicacao, Instagram, Inativo From KV_Clinica_Paciente Where Ordem = :ordem"));
    if (!q.Param(QStringLiteral("ordem"), ordem).Abrir())
        return std::nullopt;
    TPaciente p;
    p.Ordem = q.Inteiro(QStringLiteral("Ordem"));
    p.Codigo = q.Inteiro(QStringLiteral("Codigo"));
    p.Data_Cadastro = q.DataHora(QStringLiteral("Data_Cadastro"));
    // CPF and Cep are reduced to digits on load, whatever separators the stored text has.
    p.CPF = Digitos(q.Texto(QStringLiteral("CPF")));
    p.Nome = q.Texto(QStringLiteral("Nome"));
    // A NULL birth date leaves Data_Nascimento at its default.
    if (!q.Nulo(QStringLiteral("Data_Nascimento")))
        p.Data_Nascimento = q.Data(QStringLiteral("Data_Nascimento"));
    p.Fone = q.Texto(QStringLiteral("Fone"));
    p.Whatsapp = q.Texto(QStringLiteral("Whatsapp"));
    p.Inscricao = q.Texto(QStringLiteral("Inscricao"));
    p.Cep = Digitos(q.Texto(QStringLiteral("Cep")));
    p.Endereco = q.Texto(QStringLiteral("Endereco"));
    p.Numero = q.Texto(QStringLiteral("Numero"));
    p.Bairro = q.Texto(QStringLiteral("Bairro"));
    p.Cidade = q.Texto(QStringLiteral("Cidade"));
    p.Estado = q.Texto(QStringLiteral("Estado"));
    p.Sexo = q.Texto(QStringLiteral("Sexo"));
    p.Responsavel = q.Texto(QStringLiteral("Responsavel"));
    p.Parentesco = q.Texto(QStringLiteral("Parentesco"));
    p.Observacao = q.Texto(QStringLiteral("Observacao"));
    p.Email = q.Texto(QStringLiteral("Email"));
    p.Indicacao = q.Texto(QStringLiteral("Indicacao"));
    p.Instagram = q.Texto(QStringLiteral("Instagram"));
    p.Inativo = q.Bool(QStringLiteral("Inativo"));
    return p;
}

QString TPacientes::Foto(int ordem)
{
    TConsulta q(FConexao, QStringLiteral("Select Foto From KV_Clinica_Paciente Where Ordem = :ordem"));
    // A separate query, so the photo column is read only when asked for; a missing row gives a
    // null QString.
    return q.Param(QStringLiteral("ordem"), ordem).Abrir() ? q.Texto(QStringLiteral("Foto")) : QString();
}

std::optional<TPacientes::TFalha> TPacientes::VerificarCPF(const QString& cpf, int codigoNaTela)
{
    // An empty CPF never fails here; whether a CPF is required is Validar's rule.
    if (cpf.isEmpty())
        return std::nullopt;
    if (!TGerais::isCPF(cpf))
        return TFalha{QStringLiteral("CPF Inválido!"), QStringLiteral("Medt_CPF")};
    // Any other patient with it, even when an old duplicate shares it with this one.
    TConsulta q(FConexao, QStringLiteral("Select Codigo From KV_Clinica_Paciente Where CPF = :cpf and Codigo <> :codigo"
                                         " Order by Codigo LIMIT 1"));
    q.Param(QStringLiteral("cpf"), cpf).Param(QStringLiteral("codigo"), codigoNaTela);
    // No other row has this CPF, so there is no failure.
    if (!q.Abrir())
        return std::nullopt;
    const int outro = q.Inteiro(QStringLiteral("Codigo"));
    // The failure carries the other patient's code as its third value, for the caller to use.
    return TFalha{QStringLiteral("CPF em uso pelo código: ") + QString::number(outro), QStringLiteral("Medt_CPF"), outro};
}

int TPacientes::CodigoSimilar(const QString& nome, const QDate& nascimento, int codigoNaTela)
{
    // Both a name and a valid date are needed; otherwise the result is -1, the same as no match.
    if (nome.trimmed().isEmpty() || !nascimento.isValid())
        return -1;
    const TDialeto& d = FConexao.Dialeto();
    // The date column is wrapped by the dialect's DataDe, and the name must match exactly.
    // Example: if a patient with the same name and birth date already has code 7, the result is 7
    // while the screen shows code 12, and -1 while it shows 7.
    TConsulta q(FConexao, QStringLiteral("Select Codigo From KV_Clinica_Paciente Where Nome = :nome and %1 = :nascimento"
                                         " and Codigo <> :codigo Order by Codigo LIMIT 1")
                              .arg(d.DataDe(QStringLiteral("Data_Nascimento"))));
    q.Param(QStringLiteral("nome"), nome).Param(QStringLiteral("nascimento"), nascimento)
        .Param(QStringLiteral("codigo"), codigoNaTela);
    return q.Abrir() ? q.Inteiro(QStringLiteral("Codigo")) : -1;
}

QString TPacientes::MensagemSimilar(int codigo)
{
    return QStringLiteral("Cadastro similar ( Nome e Data de Nascimento ) \n Existente no Código: ") + QString::number(codigo);
}

std::optional<TPacientes::TFalha> TPacientes::Validar(TPaciente& p, const QString& dataDigitada,
                                                      const TCamposObrigatorios& obrigatorios)
{
    // The date is parsed first because two checks below need it; the parsed value is stored only
    // at the end.
    const TDataDigitada data = TDataDigitada::De(dataDigitada);
    if (p.Nome.trimmed().isEmpty())
        return TFalha{QStringLiteral("Nome obrigatório!"), QStringLiteral("edt_nome")};
    if (obrigatorios.CPF && p.CPF.isEmpty())
        return TFalha{QStringLiteral("Informe o CPF!"), QStringLiteral("Medt_CPF")};
    if (obrigatorios.DataNascimento && data.Vazia)
        return TFalha{QStringLiteral("Data de nascimento obrigatória!"), QStringLiteral("Medt_data_nascimento")};
    if (obrigatorios.Telefone && p.Fone.trimmed().isEmpty())
        return TFalha{QStringLiteral("Informe o telefone!"), QStringLiteral("edt_telefone")};
    if (obrigatorios.Whatsapp && p.Whatsapp.trimmed().isEmpty())
        return TFalha{QStringLiteral("Informe o whatsapp!"), QStringLiteral("edt_whatsapp")};
    // Sex is always required, with no setting to switch it off; only "M" or "F" pass.
    if (p.Sexo != u"M" && p.Sexo != u"F")
        return TFalha{QStringLiteral("Informe o sexo!"), QStringLiteral("RGroupSexo")};
    // A half-typed date would otherwise reach the database as garbage.
    if (!data.Valida())
        return TFalha{QStringLiteral("Data de nascimento inválida!"), QStringLiteral("Medt_data_nascimento")};
    // The CPF is checked when the field is left; the save checks again because a
    // click elsewhere can leave the field without that check ending the action.
    if (auto falha = VerificarCPF(p.CPF, p.Codigo))
        return falha;
    // Reached only when every check has passed, so a failed validation leaves p.Data_Nascimento
    // unchanged.
    p.Data_Nascimento = data.Data;
    return std::nullopt;
}

void TPacientes::Gravar(TPaciente& p, const TFotoPaciente& foto)
{
    // Shared by the insert and the update; every name bound here appears in both statements.
    const QVariantMap campos{
        {QStringLiteral("cpf"), T(p.CPF)},
        {QStringLiteral("nome"), T(p.Nome)},
        {QStringLiteral("nascimento"), DataOuNulo(p.Data_Nascimento)},
        {QStringLiteral("fone"), T(p.Fone)},
        {QStringLiteral("whatsapp"), T(p.Whatsapp)},
        {QStringLiteral("inscricao"), T(p.Inscricao)},
        {QStringLiteral("cep"), T(p.Cep)},
        {QStringLiteral("endereco"), T(p.Endereco)},
        {QStringLiteral("numero"), T(p.Numero)},
        {QStringLiteral("bairro"), T(p.Bairro)},
        {QStringLiteral("cidade"), T(p.Cidade)},
        {QStringLiteral("estado"), T(p.Estado)},
        {QStringLiteral("sexo"), T(p.Sexo)},
        {QStringLiteral("responsavel"), T(p.Responsavel)},
        {QStringLiteral("parentesco"), T(p.Parentesco)},
        {QStringLiteral("observacao"), T(p.Observacao)},
        {QStringLiteral("email"), T(p.Email)},
        {QStringLiteral("indicacao"), T(p.Indicacao)},
        {QStringLiteral("instagram"), T(p.Instagram)},
        {QStringLiteral("usuario"), FSessao.OrdemUsuario()},
    };
    // One transaction covers the code reservation, the insert or update and the photo update, and
    // Confirmar at the end is reached only when nothing has thrown.
    TTransacao transacao(FConexao);
    if (p.Ordem < 0) {
        TGerais gerais(FConexao);
        const int codigo = gerais.Reservar_Codigo(Tabela);
        TConsulta q(FConexao, QStringLiteral(
            "Insert Into KV_Clinica_Paciente (Codigo, CPF, Nome, Data_Nascimento, Fone, Whatsapp, Inscricao, Cep,"
            " Endereco, Numero, Bairro, Cidade, Estado, Sexo, Responsavel, Parentesco, Observacao, Email, Indicacao,"
            " Instagram, Ordem_Usuario, Foto)"
            " Values (:codigo, :cpf, :nome, :nascimento, :fone, :whatsapp, :inscricao, :cep, :endereco, :numero,"
            " :bairro, :cidade, :estado, :sexo, :responsavel, :parentesco, :observacao, :email, :indicacao,"
            " :instagram, :usuario, :foto) RETURNING Ordem"));
        // A new record stores the photo only for the Gravar action; any other action stores ''.
        q.Params(campos)
            .Param(QStringLiteral("codigo"), codigo)
            .Param(QStringLiteral("foto"), foto.Acao == TFotoPaciente::TAcao::Gravar ? T(foto.Base64) : QStringLiteral(""));
        // A new row that returns no Ordem counts as a failed save.
        if (!q.Abrir())
            throw TErroBanco(QStringLiteral("O cadastro não foi gravado."));
        p.Ordem = q.Inteiro(QStringLiteral("Ordem"));
        p.Codigo = codigo;
        p.Inativo = false;
    } else {
        TConsulta q(FConexao, QStringLiteral(
            "Update KV_Clinica_Paciente Set CPF = :cpf, Nome = :nome, Data_Nascimento = :nascimento, Fone = :fone,"
            " Whatsapp = :whatsapp, Inscricao = :inscricao, Cep = :cep, Endereco = :endereco, Numero = :numero,"
            " Bairro = :bairro, Cidade = :cidade, Estado = :estado, Sexo = :sexo, Responsavel = :responsavel,"
            " Parentesco = :parentesco, Observacao = :observacao, Email = :email, Indicacao = :indicacao,"
            " Instagram = :instagram, Ordem_Usuario = :usuario, Inativo = :inativo Where Ordem = :ordem"));
        q.Params(campos).Param(QStringLiteral("inativo"), p.Inativo ? 1 : 0).Param(QStringLiteral("ordem"), p.Ordem);
        q.Executar();
        // Zero rows means that Ordem no longer exists; the throw stops before Confirmar.
        if (q.LinhasAfetadas() == 0)
            throw TErroBanco(QStringLiteral("Cadastro não encontrado (excluído por outra estação?)."));
        // Manter leaves the Foto column untouched, Gravar writes the Base64 text, and any other
        // action clears it to ''.
        if (foto.Acao != TFotoPaciente::TAcao::Manter)
            TConsulta(FConexao, QStringLiteral("Update KV_Clinica_Paciente Set Foto = :foto Where Ordem = :ordem"))
                .Param(QStringLiteral("foto"), foto.Acao == TFotoPaciente::TAcao::Gravar ? T(foto.Base64) : QStringLiteral(""))
                .Param(QStringLiteral("ordem"), p.Ordem)
                .Executar();
    }
    transacao.Confirmar();
}

TPacientes::TExclusao TPacientes::Excluir(int ordem)
{
    TTransacao transacao(FConexao);
    TConsulta consulta(FConexao, QStringLiteral("Select Ordem From KV_Clinica_Consulta Where Ordem_Paciente = :ordem LIMIT 1"));
    // A patient with any consultation is never deleted; the check and the delete run in the same
    // transaction.
    if (consulta.Param(QStringLiteral("ordem"), ordem).Abrir())
        return TExclusao::TemConsultas;
    TConsulta apagar(FConexao, QStringLiteral("Delete From KV_Clinica_Paciente Where Ordem = :ordem"));
    apagar.Param(QStringLiteral("ordem"), ordem).Executar();
    const bool apagou = apagar.LinhasAfetadas() > 0;
    transacao.Confirmar();
    // Zero deleted rows, as with a record already removed elsewhere, give NaoEncontrado.
    return apagou ? TExclusao::Excluido : TExclusao::NaoEncontrado;
}

TCamposObrigatorios TPacientes::LerObrigatorios()
{
    // Reads the first row by Ordem and returns false when the table is empty.
    auto ler = [this](TCamposObrigatorios& c) {
        TConsulta q(FConexao, QStringLiteral("Select Obrigar_CPF, Obrigar_Telefone, Obrigar_Whatsapp, Obrigar_DataNasc"
                                             " From KV_Clinica_Paciente_Parametros Order by Ordem LIMIT 1"));
        if (!q.Abrir())
            return false;
        c.CPF = q.Bool(QStringLiteral("Obrigar_CPF"));
        c.Telefone = q.Bool(QStringLiteral("Obrigar_Telefone"));
        c.Whatsapp = q.Bool(QStringLiteral("Obrigar_Whatsapp"));
        c.DataNascimento = q.Bool(QStringLiteral("Obrigar_DataNasc"));
        return true;
    };
    TCamposObrigatorios c;
    if (ler(c))
        return c;
    // The table has one row: two workstations opening the window together make one.
    TTransacao transacao(FConexao);
    // The read is repeated after the lock, so a workstation that waited sees the row the other one
    // inserted and does not add a second.
    transacao.Travar(QStringLiteral("KV_Clinica_Paciente_Parametros"));
    // A new row sets only Obrigar_CPF to 0, and c is returned as default-constructed because
    // nothing was read.
    if (!ler(c))
        TConsulta(FConexao, QStringLiteral("Insert Into KV_Clinica_Paciente_Parametros (Obrigar_CPF) Values (0)")).Executar();
    transacao.Confirmar();
    return c;
}

void TPacientes::GravarObrigatorios(const TCamposObrigatorios& c)
{
    // There is no Where clause, so every row is updated; that is the single row LerObrigatorios
    // creates.
    TConsulta(FConexao, QStringLiteral("Update KV_Clinica_Paciente_Parametros Set Obrigar_CPF = :cpf,"
                                       " Obrigar_Telefone = :fone, Obrigar_Whatsapp = :whatsapp, Obrigar_DataNasc = :nasc"))
        .Param(QStringLiteral("cpf"), c.CPF ? 1 : 0)
        .Param(QStringLiteral("fone"), c.Telefone ? 1 : 0)
        .Param(QStringLiteral("whatsapp"), c.Whatsapp ? 1 : 0)
        .Param(QStringLiteral("nasc"), c.DataNascimento ? 1 : 0)
        .Executar();
}
