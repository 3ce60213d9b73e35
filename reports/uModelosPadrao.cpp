/*
 * Builds the templates shipped with the program, folder by folder, from shared HTML and SQL
 * helpers. Span and Par style text, and Linha lays out one list row as a table of its own.
 * CabecalhoLista and RodapeLista frame the list reports, while the prescription, appointment and
 * receipt builders fill fixed documents from one or a few sources. ModelosPadrao returns a
 * folder's templates, and ModeloPadraoAnterior tells whether stored bytes match one of the digests
 * listed for a name. Bracketed fields such as "[Fonte.Campo|formato]", "[:Parametro]" and
 * "[Soma(...)]" stay in the HTML exactly as written.
 */
#include "uModelosPadrao.h"

#include "uArmazemRelatorios.h"

#include <QCryptographicHash>
#include <QHash>

namespace {

using P = TParametroRelatorio;

// Colour of the headings and of the list title rows in every template here.
const QString Azul = QStringLiteral("#1f4e79");

QList<P> ParametrosSessao()
{
    // Brace lists follow TParametroRelatorio's order (name, type, default, label, ask); fields
    // left out keep their defaults, so these are unlabelled and never asked. Ordem_Unidade_Usuario
    // defaults to 0, which the list queries read as every unit.
    return {{QStringLiteral("Ordem_Unidade_Usuario"), QStringLiteral("inteiro"), QStringLiteral("0")},
            {QStringLiteral("Nome_Unidade"), QStringLiteral("texto")},
            {QStringLiteral("Ordem_Usuario"), QStringLiteral("inteiro"), QStringLiteral("-1")},
            {QStringLiteral("Codigo_Usuario"), QStringLiteral("texto")}};
}

QList<P> ParametrosAgenda()
{
    // The agenda screens' parameter set. Data defaults to "hoje" and has a label but is not asked;
    // Ordem_Atendimento, Ordem_Profissional and Ordem_Paciente have no default.
    return {{QStringLiteral("Ordem_Usuario"), QStringLiteral("inteiro"), QStringLiteral("-1")},
            {QStringLiteral("Codigo_Usuario"), QStringLiteral("texto")},
            {QStringLiteral("Nome_Usuario"), QStringLiteral("texto")},
            {QStringLiteral("Nome_Micro"), QStringLiteral("texto")},
            {QStringLiteral("Ordem_Unidade_Usuario"), QStringLiteral("inteiro"), QStringLiteral("0")},
            {QStringLiteral("Ordem_Atendimento"), QStringLiteral("inteiro")},
            {QStringLiteral("Ordem_Profissional"), QStringLiteral("inteiro")},
            {QStringLiteral("Ordem_Paciente"), QStringLiteral("inteiro")},
            {QStringLiteral("Data"), QStringLiteral("data"), QStringLiteral("hoje"), QStringLiteral("Data")}};
}

// --- HTML pieces ----------------------------------------------------------------------

QString Span(const QString& texto, double pt, bool negrito = false, const QString& cor = QString())
{
    // The size goes through QString::arg's default double formatting, so 8.5 gives "8.5pt" and 10
    // gives "10pt".
    QString estilo = QStringLiteral("font-size:%1pt;").arg(pt);
    if (negrito)
        estilo += QStringLiteral(" font-weight:700;");
    if (!cor.isEmpty())
        estilo += QStringLiteral(" color:%1;").arg(cor);
    // texto is inserted as is, so it may itself carry markup such as <b> or bracketed fields.
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(estilo, texto);
}

// The spacing arguments are in points and are scaled by 300/72: 10 pt gives 41.67, rounded to 42
// px, and 24 pt gives exactly 100 px. An empty conteudo makes a blank paragraph that only adds
// vertical space.
QString Par(const QString& conteudo, const QString& alinhar = QStringLiteral("left"), double antes = 0, double depois = 0)
{
    // Margins are in pixels of the layout's device (300 per inch).
    return QStringLiteral("<p align=\"%1\" style=\"margin-top:%2px; margin-bottom:%3px;\">%4</p>")
        .arg(alinhar).arg(qRound(antes * 300 / 72)).arg(qRound(depois * 300 / 72)).arg(conteudo);
}

// One column of a list row. Largura is its share of the width, and the columns of each list here
// add up to 100. Titulo fills the heading row and Campo the detail row.
struct TColuna {
    int Largura;        // percent
    QString Titulo;
    QString Campo;
    QString Alinhar = QStringLiteral("left");
};

// One row of a list: a table of its own whose columns line up with the heading's.
QString Linha(const QList<TColuna>& colunas, bool titulo, double pt = 8.5)
{
    // Heading rows get padding 6 and the blue background; detail rows get padding 3. Each row is a
    // separate full-width table with the same percentages, so cells line up across rows even
    // though the heading sits in the page header and the data in the detail band.
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"%1\" border=\"0\"%2><tr>")
                       .arg(titulo ? 6 : 3)
                       .arg(titulo ? QStringLiteral(" bgcolor=\"%1\"").arg(Azul) : QString());
    for (const TColuna& c : colunas)
        html += QStringLiteral("<td width=\"%1%\" align=\"%2\">%3</td>")
                    .arg(c.Largura).arg(c.Alinhar)
                    .arg(titulo ? Span(c.Titulo, 8, true, QStringLiteral("#ffffff")) : Span(c.Campo, pt));
    html += QStringLiteral("</tr></table>");
    return html;
}

// The unit a list covers: the session's unit, or every unit when it has none. A list
// filtered by unit names it from this source; the others cover the whole clinic.
const QString FonteUnidadeLista = QStringLiteral("Unidade_Lista");
// COALESCE turns "no unit with that Ordem" into the text "Todas as unidades". The source therefore
// always returns one row, and the header's unit line never prints empty.
const char* SqlUnidadeLista = R"(SELECT COALESCE((SELECT Nome FROM KV_Unidades_Atendimento
  WHERE Ordem = :Ordem_Unidade_Usuario), 'Todas as unidades') AS Nome)";
// Field reference to the source above; the lists that filter by unit pass it to CabecalhoLista as
// the unit line.
const QString UnidadeDaLista = QStringLiteral("[Unidade_Lista.Nome]");
// The same text the query falls back to; lists that do not filter by unit print it directly as
// their default unit line.
const QString TodasAsUnidades = QStringLiteral("Todas as unidades");

// Page header of a list. A 68/32 table holds unit, title and subtitle on the left and the issue
// time and page count on the right. A 3 pt (13 px) gap follows, then the column heading row. Every
// list here uses it as CabecalhoPagina.
QString CabecalhoLista(const QString& titulo, const QString& subtitulo, const QList<TColuna>& colunas,
                       const QString& unidade = TodasAsUnidades)
{
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"68%\">")
        + Par(Span(unidade, 9, true, QStringLiteral("#555555")))
        + Par(Span(titulo, 14, true, Azul))
        + Par(Span(subtitulo, 9, false, QStringLiteral("#333333")))
        + QStringLiteral("</td><td width=\"32%\" align=\"right\">")
        + Par(Span(QStringLiteral("Emitido em [Data_Atual] às [Hora_Atual]<br/>Página [Pagina] de [Paginas]"), 8, false,
                   QStringLiteral("#555555")), QStringLiteral("right"))
        + QStringLiteral("</td></tr></table>") + Par(QString(), QStringLiteral("left"), 0, 3) + Linha(colunas, true);
}

// Page footer shared by the lists: a rule and a small centred page counter.
QString RodapeLista()
{
    return QStringLiteral("<hr/>")
        + Par(Span(QStringLiteral("Quelvora · Página [Pagina] de [Paginas]"), 7, false,
                   QStringLiteral("#777777")), QStringLiteral("center"));
}

// Base of the list reports. Only the name, the narrower 12/10 mm margins and the 9 pt base font
// differ from the template defaults; callers add parameters, sources and bands.
TModeloRelatorio Lista(const QString& nome)
{
    TModeloRelatorio m;
    m.Nome = nome;
    m.MargensMm = QMarginsF(12, 10, 12, 10);
    m.TamanhoFonte = 9;
    return m;
}

// --- prescriptions ------------------------------------------------------------------

const char* SqlConsulta = R"(SELECT C.Ordem, C.Data_Agendado, P.Codigo AS Codigo_Paciente, P.Nome AS Paciente, P.CPF,
  P.Data_Nascimento, COALESCE(P.Endereco, '')
    || CASE WHEN COALESCE(P.Numero, '') = '' THEN '' ELSE ', ' || P.Numero END
    || CASE WHEN COALESCE(P.Bairro, '') = '' THEN '' ELSE ' - ' || P.Bairro END AS Endereco,
  COALESCE(P.Cidade, '') AS Cidade, COALESCE(P.Estado, '') AS Estado, COALESCE(P.Fone, '') AS Fone,
  COALESCE(U.Nome, '') AS Profissional, COALESCE(U.CRM, '') AS Registro,
  CASE WHEN COALESCE(E.Dentista, 0) = 1 THEN 'CRO' ELSE 'CRM' END AS Conselho,
  COALESCE(E.Nome, '') AS Especialidade
FROM KV_Clinica_Consulta C
INNER JOIN KV_Clinica_Paciente P ON P.Ordem = C.Ordem_Paciente
LEFT JOIN KV_Clinica_Usuario U ON U.Ordem = C.Ordem_Profissional
LEFT JOIN KV_Clinica_Especialidade E ON E.Ordem = U.Ordem_Especialidade
WHERE C.Ordem = :Ordem_Consulta)";

// Unit shown on a prescription: the session's unit, or the unit of the consultation's professional
// when that parameter is 0. NULLIF turns 0 into NULL so that COALESCE falls through to the
// subquery.
const char* SqlUnidadeConsulta = R"(SELECT UA.Nome, COALESCE(UA.Fone, '') AS Fone
FROM KV_Unidades_Atendimento UA
WHERE UA.Ordem = COALESCE(NULLIF(:Ordem_Unidade_Usuario, 0),
  (SELECT U.Ordem_Unidade_Atendimento FROM KV_Clinica_Consulta C
   INNER JOIN KV_Clinica_Usuario U ON U.Ordem = C.Ordem_Profissional WHERE C.Ordem = :Ordem_Consulta)))";

// Live prescriptions of the consultation (not deleted, not cancelled), all or one.
// Ordem_Prescricao 0 or NULL keeps every row; any other value keeps only that prescription, so 0
// gives all of them and 57 gives only prescription 57.
const char* SqlPrescricoes = R"(SELECT Ordem, Codigo, Prescricao
FROM KV_Clinica_Consulta_Prescricao
WHERE Ordem_Consulta = :Ordem_Consulta
  AND COALESCE(Excluido, 0) = 0 AND Data_Hora_Cancelamento IS NULL
  AND (COALESCE(:Ordem_Prescricao, 0) = 0 OR Ordem = :Ordem_Prescricao)
ORDER BY Codigo, Ordem)";

// One-row source for the login image printed at the top of the clinic documents; LIMIT 1 keeps it
// to a single row.
const char* SqlClinica = "SELECT Imagem_Login FROM KV_Clinica_Parametros LIMIT 1";

// Ordem_Consulta has a label but no default. The other two default to 0: every prescription, and
// the professional's unit as the fallback in SqlUnidadeConsulta.
QList<P> ParametrosPrescricao()
{
    return {{QStringLiteral("Ordem_Consulta"), QStringLiteral("inteiro"), QString(), QStringLiteral("Consulta (Ordem)")},
            {QStringLiteral("Ordem_Prescricao"), QStringLiteral("inteiro"), QStringLiteral("0"),
             QStringLiteral("Prescrição (Ordem; 0 = todas)")},
            {QStringLiteral("Ordem_Unidade_Usuario"), QStringLiteral("inteiro"), QStringLiteral("0")}};
}

// Shared by both prescription layouts, so Receita and ControleEspecial read the same four sources
// under the same names. In the Consulta query the address skips empty parts: street S, number 10
// and district D give "S, 10 - D", and S alone when number and district are empty.
QList<TFonteRelatorio> FontesPrescricao()
{
    return {{QStringLiteral("Clinica"), QString::fromUtf8(SqlClinica)},
            {QStringLiteral("Unidade"), QString::fromUtf8(SqlUnidadeConsulta)},
            {QStringLiteral("Consulta"), QString::fromUtf8(SqlConsulta)},
            {QStringLiteral("Prescricoes"), QString::fromUtf8(SqlPrescricoes)}};
}

const QString EnderecoClinica = QStringLiteral("Rua da Clínica, 000 - Centro - Cidade/UF - CEP 00000-000");

QString CabecalhoClinica()
{
    // Centred clinic header: the logo from Clinica.Imagem_Login at 40x20, the unit name in
    // capitals, the fixed address line and the phone, then a rule.
    return Par(QStringLiteral("[Imagem:Clinica.Imagem_Login|40x20]"), QStringLiteral("center"))
        + Par(Span(QStringLiteral("[Unidade.Nome|maiusculas]"), 15, true, Azul), QStringLiteral("center"))
        + Par(Span(EnderecoClinica, 8.5, false, QStringLiteral("#444444")), QStringLiteral("center"))
        + Par(Span(QStringLiteral("Telefone: [Unidade.Fone]"), 8.5, false, QStringLiteral("#444444")), QStringLiteral("center"))
        + QStringLiteral("<hr/>");
}

// The plain prescription. The header band carries the clinic and the patient, and each
// prescription row becomes one detail band of rich text. The report footer holds the
// professional's signature, and comData chooses whether a dated line comes before it.
TModeloRelatorio Receita(const QString& nome, bool comData)
{
    TModeloRelatorio m;
    m.Nome = nome;
    m.MargensMm = QMarginsF(20, 15, 20, 15);
    m.TamanhoFonte = 11;
    m.Parametros = ParametrosPrescricao();
    m.Fontes = FontesPrescricao();
    m.CabecalhoRelatorio.Html = CabecalhoClinica()
        + Par(Span(QStringLiteral("RECEITUÁRIO"), 14, true, QStringLiteral("#222222")), QStringLiteral("center"), 10, 10)
        + Par(Span(QStringLiteral("Paciente: "), 11) + Span(QStringLiteral("[Consulta.Paciente]"), 11, true), QStringLiteral("left"), 0, 12);
    m.FonteDetalhe = QStringLiteral("Prescricoes");
    // Each prescription is followed by an empty 10 pt (42 px) paragraph that separates consecutive
    // items.
    m.Detalhe.Html = Par(QStringLiteral("[Prescricoes.Prescricao|rtf]"), QStringLiteral("left"), 0, 0)
        + Par(QString(), QStringLiteral("left"), 0, 10);
    // Both branches end with a 24 pt (100 px) gap before the signature line; only the dated one
    // adds the city and date text, with the date written out.
    const QString data = comData
        ? Par(QStringLiteral("Cidade/UF, [Consulta.Data_Agendado|extenso]."), QStringLiteral("right"), 0, 24)
        : Par(QString(), QStringLiteral("left"), 0, 24);
    // Signature block: line, professional's name, then council, registration and specialty. The
    // council reads CRO when the specialty is marked Dentista and CRM otherwise, as SqlConsulta
    // decides.
    m.RodapeRelatorio.Html = data
        + Par(QStringLiteral("_______________________________________________"), QStringLiteral("center"))
        + Par(Span(QStringLiteral("[Consulta.Profissional]"), 11, true), QStringLiteral("center"))
        + Par(Span(QStringLiteral("[Consulta.Conselho] [Consulta.Registro] · [Consulta.Especialidade]"), 9), QStringLiteral("center"));
    // Puts the signature block at the foot of the last page, however few prescriptions there are.
    m.RodapeRelatorioNoFim = true;
    m.RodapePagina.Html = QStringLiteral("<hr/>")
        + Par(Span(EnderecoClinica + QStringLiteral(" · Telefone: [Unidade.Fone]"), 7, false, QStringLiteral("#777777")),
              QStringLiteral("center"));
    return m;
}

// One copy of the special-control prescription. It holds a heading with the copy's label, a
// bordered issuer block, patient and address, the prescription text, and date and signature lines.
// A two-column buyer and supplier block is left blank to be filled by hand. It is called twice per
// detail row, so both copies show the same prescription.
QString ViaControleEspecial(const QString& via)
{
    const QString borda = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" border=\"1\" style=\"border-collapse:collapse; border-color:#444444;\">");
    auto linhaBloco = [](const QString& texto) { return Par(Span(texto, 7.5)); };
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"72%\">")
        + Par(Span(QStringLiteral("RECEITUÁRIO DE CONTROLE ESPECIAL"), 10, true, Azul))
        + QStringLiteral("</td><td width=\"28%\" align=\"right\">")
        + Par(Span(via, 9, true), QStringLiteral("right"))
        + QStringLiteral("</td></tr></table>")
        + Par(QString(), QStringLiteral("left"), 0, 3)
        + borda + QStringLiteral("<tr><td bgcolor=\"#e8eef5\">") + Par(Span(QStringLiteral("IDENTIFICAÇÃO DO EMITENTE"), 7.5, true))
        + QStringLiteral("</td></tr><tr><td>")
        + linhaBloco(QStringLiteral("Nome: <b>[Consulta.Profissional]</b>"))
        + linhaBloco(QStringLiteral("[Consulta.Conselho]: [Consulta.Registro]  ·  Especialidade: [Consulta.Especialidade]"))
        + linhaBloco(QStringLiteral("[Unidade.Nome] · ") + EnderecoClinica)
        + linhaBloco(QStringLiteral("Telefone: [Unidade.Fone]"))
        + QStringLiteral("</td></tr></table>")
        + Par(Span(QStringLiteral("Paciente: <b>[Consulta.Paciente]</b>"), 9), QStringLiteral("left"), 6, 0)
        + Par(Span(QStringLiteral("Endereço: [Consulta.Endereco] [Consulta.Cidade] [Consulta.Estado]"), 8))
        + Par(Span(QStringLiteral("Prescrição:"), 8.5, true), QStringLiteral("left"), 6, 2)
        + QStringLiteral("[Prescricoes.Prescricao|rtf]")
        + Par(QString(), QStringLiteral("left"), 0, 40)
        + Par(QStringLiteral("Data: [Consulta.Data_Agendado|data]"), QStringLiteral("left"), 10, 0)
        + Par(QStringLiteral("_________________________________"), QStringLiteral("right"), 14, 0)
        + Par(Span(QStringLiteral("Assinatura e carimbo do emitente"), 7.5), QStringLiteral("right"), 0, 8)
        + QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" border=\"1\" style=\"border-collapse:collapse; border-color:#444444;\"><tr>")
        + QStringLiteral("<td width=\"55%\" bgcolor=\"#e8eef5\">") + Par(Span(QStringLiteral("IDENTIFICAÇÃO DO COMPRADOR"), 7.5, true))
        + QStringLiteral("</td><td width=\"45%\" bgcolor=\"#e8eef5\">") + Par(Span(QStringLiteral("IDENTIFICAÇÃO DO FORNECEDOR"), 7.5, true))
        + QStringLiteral("</td></tr><tr><td>")
        + linhaBloco(QStringLiteral("Nome: ____________________________________"))
        + linhaBloco(QStringLiteral("Ident.: _______________ Órg. Emissor: ______"))
        + linhaBloco(QStringLiteral("End.: _____________________________________"))
        + linhaBloco(QStringLiteral("Cidade: ______________________ UF: ____"))
        + linhaBloco(QStringLiteral("Telefone: _______________________________"))
        + QStringLiteral("</td><td>")
        + Par(QString(), QStringLiteral("left"), 0, 14)
        + linhaBloco(QStringLiteral("_______________________________"))
        + linhaBloco(QStringLiteral("Assinatura do farmacêutico"))
        + Par(QString(), QStringLiteral("left"), 0, 8)
        + linhaBloco(QStringLiteral("Data: ____/____/________"))
        + QStringLiteral("</td></tr></table>");
}

// Landscape page with the pharmacy copy and the patient copy side by side (48% + 4% gap + 48%). A
// page break comes with each prescription row, so every item gets its own pair of copies. No
// report header or footer is set; everything sits in the detail band.
TModeloRelatorio ControleEspecial()
{
    TModeloRelatorio m;
    m.Nome = QStringLiteral("Receituário de Controle Especial");
    m.Paisagem = true;
    m.MargensMm = QMarginsF(10, 10, 10, 8);
    m.TamanhoFonte = 9;
    m.Parametros = ParametrosPrescricao();
    m.Fontes = FontesPrescricao();
    m.FonteDetalhe = QStringLiteral("Prescricoes");
    m.QuebraPaginaDetalhe = true;
    m.Detalhe.Html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"48%\">")
        + ViaControleEspecial(QStringLiteral("1ª via - Farmácia"))
        + QStringLiteral("</td><td width=\"4%\"></td><td width=\"48%\">")
        + ViaControleEspecial(QStringLiteral("2ª via - Paciente"))
        + QStringLiteral("</td></tr></table>");
    return m;
}

// --- agenda -------------------------------------------------------------------------

const char* SqlProfissional = R"(SELECT U.Nome, COALESCE(U.CRM, '') AS Registro, COALESCE(E.Nome, '') AS Especialidade
FROM KV_Clinica_Usuario U LEFT JOIN KV_Clinica_Especialidade E ON E.Ordem = U.Ordem_Especialidade
WHERE U.Ordem = COALESCE(:Ordem_Profissional,
  (SELECT Ordem_Profissional FROM KV_Clinica_Consulta WHERE Ordem = :Ordem_Atendimento)))";

// Rows of one professional on one day. The professional is Ordem_Profissional, or, when that is
// NULL, the one of attendance Ordem_Atendimento, the same fallback SqlProfissional uses. Situacao
// is chosen in order: cancelled first, then finished (Hora_Fim), started (Hora_Inicio), present
// (Posicao), otherwise scheduled. Sorting puts the priority list first, then patients with a
// position ordered by it, then those without one by name.
const char* SqlDia = R"(SELECT C.Ordem, C.Posicao, C.Hora_Chagada, P.Codigo, P.Nome AS Paciente,
  COALESCE(NULLIF(P.Whatsapp, ''), P.Fone, '') AS Telefone, COALESCE(CV.Nome, 'Particular') AS Convenio,
  CASE WHEN COALESCE(C.Prioridade, 0) = 1 THEN 'Lista prioritária' ELSE 'Lista normal' END AS Lista,
  CASE WHEN COALESCE(C.Retorno, 0) = 1 THEN 'Retorno' ELSE 'Consulta' END AS Tipo,
  CASE WHEN COALESCE(C.Cancelado, 0) = 1 THEN 'Cancelado'
       WHEN C.Hora_Fim IS NOT NULL THEN 'Atendido'
       WHEN C.Hora_Inicio IS NOT NULL THEN 'Em atendimento'
       WHEN C.Posicao IS NOT NULL THEN 'Presente'
       ELSE 'Agendado' END AS Situacao
FROM KV_Clinica_Consulta C
INNER JOIN KV_Clinica_Paciente P ON P.Ordem = C.Ordem_Paciente
LEFT JOIN KV_Convenios CV ON CV.Ordem = C.Ordem_Convenio
WHERE C.Ordem_Profissional = COALESCE(:Ordem_Profissional,
    (SELECT Ordem_Profissional FROM KV_Clinica_Consulta WHERE Ordem = :Ordem_Atendimento))
  AND DATA_DE(C.Data_Agendado) = :Data
ORDER BY COALESCE(C.Prioridade, 0) DESC, CASE WHEN C.Posicao IS NULL THEN 1 ELSE 0 END, C.Posicao, P.Nome)";

const char* SqlUnidadeSessao = R"(SELECT Nome, COALESCE(Fone, '') AS Fone FROM KV_Unidades_Atendimento
WHERE Ordem = :Ordem_Unidade_Usuario)";

// The day's list for the agenda, grouped by Lista. Since SqlDia sorts the priority list first, the
// "Lista prioritária" group comes before "Lista normal".
TModeloRelatorio ListaDoDia()
{
    TModeloRelatorio m = Lista(QStringLiteral("Lista de Atendimentos do Dia"));
    m.Parametros = ParametrosAgenda();
    // Nome_Unidade is not part of ParametrosAgenda; the page header reads the unit from this
    // parameter instead of from a source.
    m.Parametros.append({QStringLiteral("Nome_Unidade"), QStringLiteral("texto")});
    m.Fontes = {{QStringLiteral("Profissional"), QString::fromUtf8(SqlProfissional)},
                {QStringLiteral("Agenda"), QString::fromUtf8(SqlDia)}};
    const QList<TColuna> colunas{{5, QStringLiteral("Nº"), QStringLiteral("[Agenda.Posicao]"), QStringLiteral("center")},
                                 {9, QStringLiteral("Chegada"), QStringLiteral("[Agenda.Hora_Chagada|hora]"), QStringLiteral("center")},
                                 {8, QStringLiteral("Código"), QStringLiteral("[Agenda.Codigo]"), QStringLiteral("right")},
                                 {30, QStringLiteral("Paciente"), QStringLiteral("[Agenda.Paciente]")},
                                 {16, QStringLiteral("Telefone"), QStringLiteral("[Agenda.Telefone]")},
                                 {12, QStringLiteral("Convênio"), QStringLiteral("[Agenda.Convenio]")},
                                 {9, QStringLiteral("Tipo"), QStringLiteral("[Agenda.Tipo]")},
                                 {11, QStringLiteral("Situação"), QStringLiteral("[Agenda.Situacao]")}};
    // The subtitle prints the Data parameter twice: once as a date and once with the "dddd"
    // format, the weekday name.
    m.CabecalhoPagina.Html = CabecalhoLista(QStringLiteral("Lista de Atendimentos do Dia"),
                                            QStringLiteral("Profissional: <b>[Profissional.Nome]</b> · [Profissional.Especialidade] · Data: <b>[:Data|data]</b> ([:Data|data:dddd])"),
                                            colunas, QStringLiteral("[:Nome_Unidade]"));
    m.FonteDetalhe = QStringLiteral("Agenda");
    // Detail cells use 8 pt, half a point below Linha's default, for this eight-column list.
    m.Detalhe.Html = Linha(colunas, false, 8);
    m.CampoGrupo = QStringLiteral("Lista");
    m.CabecalhoGrupo.Html = Par(Span(QStringLiteral("[Agenda.Lista]"), 9.5, true, Azul), QStringLiteral("left"), 6, 2);
    // The same Contagem(Agenda) appears in the group footer and in the report footer; the labels
    // present it as the list's count and as the day's total.
    m.RodapeGrupo.Html = Par(Span(QStringLiteral("Pacientes nesta lista: [Contagem(Agenda)]"), 8, true), QStringLiteral("right"), 2, 4);
    m.RodapeRelatorio.Html = Par(Span(QStringLiteral("Total de pacientes no dia: [Contagem(Agenda)]"), 9, true), QStringLiteral("right"), 6, 0);
    m.RodapePagina.Html = RodapeLista();
    return m;
}

// One attendance with its patient, professional, plan, payment form and receptionist. The LEFT
// JOINs keep the row when any of those is missing, and the CASEs turn the Retorno and Prioridade
// flags into text.
const char* SqlComprovante = R"(SELECT C.Ordem, C.Ordem_Profissional, C.Data_Agendado, C.Data_Cadastro, C.Posicao, C.Valor, C.Observacao,
  CASE WHEN COALESCE(C.Retorno, 0) = 1 THEN 'Retorno' ELSE 'Consulta' END AS Tipo,
  CASE WHEN COALESCE(C.Prioridade, 0) = 1 THEN 'Prioritário' ELSE 'Normal' END AS Atendimento,
  P.Codigo AS Codigo_Paciente, P.Nome AS Paciente, P.CPF, COALESCE(NULLIF(P.Whatsapp, ''), P.Fone, '') AS Telefone,
  U.Nome AS Profissional, COALESCE(E.Nome, '') AS Especialidade,
  COALESCE(CV.Nome, 'Particular') AS Convenio, COALESCE(F.Nome, '') AS Forma_Recebimento,
  COALESCE(A.Nome, '') AS Atendente
FROM KV_Clinica_Consulta C
INNER JOIN KV_Clinica_Paciente P ON P.Ordem = C.Ordem_Paciente
LEFT JOIN KV_Clinica_Usuario U ON U.Ordem = C.Ordem_Profissional
LEFT JOIN KV_Clinica_Especialidade E ON E.Ordem = U.Ordem_Especialidade
LEFT JOIN KV_Convenios CV ON CV.Ordem = C.Ordem_Convenio
LEFT JOIN KV_Formas_Recebimento F ON F.Ordem = C.Ordem_Forma_Recebimento
LEFT JOIN KV_Clinica_Usuario A ON A.Ordem = C.Ordem_Atendente
WHERE C.Ordem = :Ordem_Atendimento)";

// Appointment receipt built entirely in the report header band, with no detail source.
TModeloRelatorio Comprovante()
{
    TModeloRelatorio m;
    m.Nome = QStringLiteral("Comprovante de Agendamento");
    m.MargensMm = QMarginsF(20, 15, 20, 15);
    m.TamanhoFonte = 10;
    m.Parametros = ParametrosAgenda();
    // When the session unit is 0, the Unidade source falls back to the professional's unit through
    // :Agendamento.Ordem_Profissional, a field of the Agendamento source listed just before it.
    m.Fontes = {{QStringLiteral("Clinica"), QString::fromUtf8(SqlClinica)},
                {QStringLiteral("Agendamento"), QString::fromUtf8(SqlComprovante)},
                {QStringLiteral("Unidade"), QStringLiteral("SELECT UA.Nome, COALESCE(UA.Fone, '') AS Fone FROM KV_Unidades_Atendimento UA"
                                                          " WHERE UA.Ordem = COALESCE(NULLIF(:Ordem_Unidade_Usuario, 0),"
                                                          " (SELECT U.Ordem_Unidade_Atendimento FROM KV_Clinica_Usuario U"
                                                          " WHERE U.Ordem = :Agendamento.Ordem_Profissional))")}};
    // Label and value row of the summary table: grey 9 pt label in 32% of the width, bold 10 pt
    // value in 68%.
    auto linha = [](const QString& rotulo, const QString& valor) {
        return QStringLiteral("<tr><td width=\"32%\">") + Span(rotulo, 9, false, QStringLiteral("#555555"))
            + QStringLiteral("</td><td width=\"68%\">") + Span(valor, 10, true) + QStringLiteral("</td></tr>");
    };
    // The summary table has one label and value row per field; Valor prints as currency followed
    // by the payment form.
    m.CabecalhoRelatorio.Html = CabecalhoClinica()
        + Par(Span(QStringLiteral("COMPROVANTE DE AGENDAMENTO"), 13, true, QStringLiteral("#222222")), QStringLiteral("center"), 8, 10)
        + QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"6\" border=\"1\" style=\"border-collapse:collapse; border-color:#9aa9bb;\">")
        + linha(QStringLiteral("Agendamento nº"), QStringLiteral("[Agendamento.Ordem]"))
        + linha(QStringLiteral("Paciente"), QStringLiteral("[Agendamento.Paciente] (código [Agendamento.Codigo_Paciente])"))
        + linha(QStringLiteral("Data da consulta"), QStringLiteral("[Agendamento.Data_Agendado|data:dddd, d 'de' MMMM 'de' yyyy]"))
        + linha(QStringLiteral("Profissional"), QStringLiteral("[Agendamento.Profissional]"))
        + linha(QStringLiteral("Especialidade"), QStringLiteral("[Agendamento.Especialidade]"))
        + linha(QStringLiteral("Tipo / Atendimento"), QStringLiteral("[Agendamento.Tipo] · [Agendamento.Atendimento]"))
        + linha(QStringLiteral("Convênio"), QStringLiteral("[Agendamento.Convenio]"))
        + linha(QStringLiteral("Valor"), QStringLiteral("[Agendamento.Valor|moeda] [Agendamento.Forma_Recebimento]"))
        + linha(QStringLiteral("Observação"), QStringLiteral("[Agendamento.Observacao]"))
        + QStringLiteral("</table>")
        + Par(Span(QStringLiteral("Chegue com 15 minutos de antecedência e traga um documento com foto e a carteirinha do convênio. "
                                  "O atendimento segue a ordem de chegada registrada na recepção."), 8.5, false, QStringLiteral("#444444")),
              QStringLiteral("left"), 10, 24)
        + Par(QStringLiteral("_______________________________________"), QStringLiteral("center"))
        + Par(Span(QStringLiteral("Recepção · [Agendamento.Atendente]"), 9), QStringLiteral("center"))
        + Par(Span(QStringLiteral("Agendado em [Agendamento.Data_Cadastro|datahora] · emitido em [Data_Atual] às [Hora_Atual] por [:Nome_Usuario]"),
                   7.5, false, QStringLiteral("#777777")), QStringLiteral("center"), 14, 0);
    return m;
}

// --- general reports ----------------------------------------------------------------

P Pergunta(const QString& nome, const QString& tipo, const QString& padrao, const QString& rotulo)
{
    // A parameter the preview asks for: Perguntar is set to true, with the given type, default and
    // label.
    return {nome, tipo, padrao, rotulo, true};
}

// Cash movement of a period for the list's unit, grouped by day, with totals per day and for the
// period. An empty Caixa means every register, because COALESCE(:Caixa, K.Codigo) then compares
// each code with itself.
TModeloRelatorio MovimentoCaixa()
{
    TModeloRelatorio m = Lista(QStringLiteral("Movimento de Caixa"));
    m.Parametros = ParametrosSessao();
    // Data_Inicial defaults to the first day of the month and Data_Final to today. The query
    // checks M.Data >= :Data_Inicial but DATA_DE(M.Data) <= :Data_Final, so every entry of the
    // final day counts, whatever its time.
    m.Parametros << Pergunta(QStringLiteral("Caixa"), QStringLiteral("inteiro"), QString(), QStringLiteral("Código do caixa (vazio: todos)"))
                 << Pergunta(QStringLiteral("Data_Inicial"), QStringLiteral("data"), QStringLiteral("inicio_mes"), QStringLiteral("Data inicial"))
                 << Pergunta(QStringLiteral("Data_Final"), QStringLiteral("data"), QStringLiteral("hoje"), QStringLiteral("Data final"));
    // Deferred amounts ("A prazo") are a promise, not money received: listed apart and
    // left out of the totals and of the period's balance. Registers of the list's unit only.
    m.Fontes = {{FonteUnidadeLista, QString::fromUtf8(SqlUnidadeLista)},
                {QStringLiteral("Movimento"), QStringLiteral(R"(SELECT M.Ordem, M.Data, DATA_DE(M.Data) AS Dia, M.Tipo_Movimento,
  M.Descricao, K.Codigo AS Caixa, K.Nome AS Nome_Caixa,
  COALESCE(M.Dinheiro, 0) AS Dinheiro,
  COALESCE(M.Cartao_Debito, 0) + COALESCE(M.Cartao_Credito, 0) AS Cartao,
  COALESCE(M.Conta_Bancaria, 0) AS Outros,
  COALESCE(M.Parcelamento, 0) AS Parcelado,
  COALESCE(M.Dinheiro, 0) + COALESCE(M.Cartao_Debito, 0) + COALESCE(M.Cartao_Credito, 0)
    + COALESCE(M.Conta_Bancaria, 0) AS Total
FROM KV_Financeiro_Caixa M
INNER JOIN KV_Caixas K ON K.Ordem = M.Ordem_Caixa
WHERE K.Codigo = COALESCE(:Caixa, K.Codigo)
  AND (:Ordem_Unidade_Usuario = 0 OR K.Ordem_Filial = :Ordem_Unidade_Usuario)
  AND M.Data >= :Data_Inicial AND DATA_DE(M.Data) <= :Data_Final
ORDER BY M.Data, M.Ordem)")}};
    // The columns follow the SQL. For example, cash 50, debit 30, credit 20, bank 0 and
    // instalments 100 show Cartões 50, Total 100 and A prazo 100, and only the Total of 100 enters
    // the amounts labelled as the balance.
    const QList<TColuna> colunas{{8, QStringLiteral("Hora"), QStringLiteral("[Movimento.Data|hora]"), QStringLiteral("center")},
                                 {7, QStringLiteral("Caixa"), QStringLiteral("[Movimento.Caixa]"), QStringLiteral("center")},
                                 {6, QStringLiteral("Tipo"), QStringLiteral("[Movimento.Tipo_Movimento]"), QStringLiteral("center")},
                                 {29, QStringLiteral("Descrição"), QStringLiteral("[Movimento.Descricao]")},
                                 {10, QStringLiteral("Dinheiro"), QStringLiteral("[Movimento.Dinheiro|valor]"), QStringLiteral("right")},
                                 {10, QStringLiteral("Cartões"), QStringLiteral("[Movimento.Cartao|valor]"), QStringLiteral("right")},
                                 {10, QStringLiteral("Transf."), QStringLiteral("[Movimento.Outros|valor]"), QStringLiteral("right")},
                                 {10, QStringLiteral("Total"), QStringLiteral("[Movimento.Total|valor]"), QStringLiteral("right")},
                                 {10, QStringLiteral("A prazo"), QStringLiteral("[Movimento.Parcelado|valor]"), QStringLiteral("right")}};
    m.CabecalhoPagina.Html = CabecalhoLista(QStringLiteral("Movimento de Caixa"),
                                            QStringLiteral("Período: <b>[:Data_Inicial|data]</b> a <b>[:Data_Final|data]</b> · Caixa: <b>[:Caixa]</b>"),
                                            colunas, UnidadeDaLista);
    m.FonteDetalhe = QStringLiteral("Movimento");
    m.Detalhe.Html = Linha(colunas, false, 8);
    // Groups by Dia, the date without its time from DATA_DE, so entries at different hours of one
    // day share a group; ORDER BY M.Data keeps them together.
    m.CampoGrupo = QStringLiteral("Dia");
    m.CabecalhoGrupo.Html = Par(Span(QStringLiteral("[Movimento.Dia|data:dddd, dd/MM/yyyy]"), 9, true, Azul), QStringLiteral("left"), 5, 1);
    m.RodapeGrupo.Html = Par(Span(QStringLiteral("Total do dia ([Contagem(Movimento)] lançamentos): dinheiro [Soma(Movimento.Dinheiro)|moeda] · "
                                                 "cartões [Soma(Movimento.Cartao)|moeda] · transferências [Soma(Movimento.Outros)|moeda] · "
                                                 "<b>total [Soma(Movimento.Total)|moeda]</b> · a prazo [Soma(Movimento.Parcelado)|moeda]"), 8),
                             QStringLiteral("right"), 2, 4);
    m.RodapeRelatorio.Html = QStringLiteral("<hr/>")
        + Par(Span(QStringLiteral("Total do período ([Contagem(Movimento)] lançamentos): dinheiro [Soma(Movimento.Dinheiro)|moeda] · "
                                  "cartões [Soma(Movimento.Cartao)|moeda] · transferências [Soma(Movimento.Outros)|moeda]"), 9), QStringLiteral("right"), 4, 0)
        + Par(Span(QStringLiteral("Saldo do período: [Soma(Movimento.Total)|moeda]"), 11, true, Azul), QStringLiteral("right"), 2, 0)
        + Par(Span(QStringLiteral("A prazo (não recebido, fora do saldo): [Soma(Movimento.Parcelado)|moeda]"), 9, false,
                   QStringLiteral("#555555")), QStringLiteral("right"), 2, 0);
    m.RodapePagina.Html = RodapeLista();
    return m;
}

// Open receivables ('R', unpaid, not cancelled) of the list's unit that fall due in the period,
// grouped by due day. Valor is base − discount + fine + interest, for example 200 − 20 + 4 + 1 =
// 185. Parcela shows number/total, with a missing number or total read as 1, so "1/1". The
// defaults cover the current month.
TModeloRelatorio ContasReceber()
{
    TModeloRelatorio m = Lista(QStringLiteral("Contas a Receber por Vencimento"));
    m.Parametros = ParametrosSessao();
    m.Parametros << Pergunta(QStringLiteral("Data_Inicial"), QStringLiteral("data"), QStringLiteral("inicio_mes"), QStringLiteral("Vencimento de"))
                 << Pergunta(QStringLiteral("Data_Final"), QStringLiteral("data"), QStringLiteral("fim_mes"), QStringLiteral("Vencimento até"));
    m.Fontes = {{FonteUnidadeLista, QString::fromUtf8(SqlUnidadeLista)},
                {QStringLiteral("Contas"), QStringLiteral(R"(SELECT F.Ordem, DATA_DE(F.Data_Vencimento) AS Vencimento, F.Descricao,
  CAST(COALESCE(F.Parcela_Numero, 1) AS VARCHAR(5)) || '/' || CAST(COALESCE(F.Parcela_Total, 1) AS VARCHAR(5)) AS Parcela,
  COALESCE(P.Nome, '') AS Cliente, DATA_DE(F.Data_Emissao) AS Emissao,
  CASE WHEN COALESCE(F.Prevista, 0) = 1 THEN 'Prevista' ELSE '' END AS Situacao,
  F.Valor_Base - COALESCE(F.Valor_Desconto, 0) + COALESCE(F.Valor_Multa, 0) + COALESCE(F.Valor_Juros, 0) AS Valor
FROM KV_Financeiro_Contas F
LEFT JOIN KV_Clinica_Paciente P ON P.Ordem = F.Ordem_Cli_For
WHERE F.Pagar_Receber = 'R' AND F.Data_Pagamento IS NULL AND F.Cancelada_Motivo IS NULL
  AND (:Ordem_Unidade_Usuario = 0 OR F.Ordem_Filial = :Ordem_Unidade_Usuario)
  AND DATA_DE(F.Data_Vencimento) BETWEEN :Data_Inicial AND :Data_Final
ORDER BY F.Data_Vencimento, P.Nome, F.Ordem)")}};
    const QList<TColuna> colunas{{10, QStringLiteral("Emissão"), QStringLiteral("[Contas.Emissao|data]"), QStringLiteral("center")},
                                 {30, QStringLiteral("Cliente"), QStringLiteral("[Contas.Cliente]")},
                                 {30, QStringLiteral("Descrição"), QStringLiteral("[Contas.Descricao]")},
                                 {8, QStringLiteral("Parcela"), QStringLiteral("[Contas.Parcela]"), QStringLiteral("center")},
                                 {8, QStringLiteral("Situação"), QStringLiteral("[Contas.Situacao]"), QStringLiteral("center")},
                                 {14, QStringLiteral("Valor"), QStringLiteral("[Contas.Valor|moeda]"), QStringLiteral("right")}};
    m.CabecalhoPagina.Html = CabecalhoLista(QStringLiteral("Contas a Receber por Vencimento"),
                                            QStringLiteral("Vencimentos de <b>[:Data_Inicial|data]</b> a <b>[:Data_Final|data]</b> · contas em aberto"),
                                            colunas, UnidadeDaLista);
    m.FonteDetalhe = QStringLiteral("Contas");
    m.Detalhe.Html = Linha(colunas, false);
    // The group key Vencimento is the due date without its time, the day of the query's first sort
    // column.
    m.CampoGrupo = QStringLiteral("Vencimento");
    m.CabecalhoGrupo.Html = Par(Span(QStringLiteral("Vencimento: [Contas.Vencimento|data:dddd, dd/MM/yyyy]"), 9, true, Azul), QStringLiteral("left"), 5, 1);
    m.RodapeGrupo.Html = Par(Span(QStringLiteral("Total do dia: <b>[Soma(Contas.Valor)|moeda]</b> ([Contagem(Contas)] contas)"), 8.5), QStringLiteral("right"), 2, 4);
    m.RodapeRelatorio.Html = QStringLiteral("<hr/>")
        + Par(Span(QStringLiteral("Total a receber no período: [Soma(Contas.Valor)|moeda] ([Contagem(Contas)] contas)"), 11, true, Azul),
              QStringLiteral("right"), 4, 0);
    m.RodapePagina.Html = RodapeLista();
    return m;
}

// Non-cancelled consultations scheduled in the period, across every unit, since the header keeps
// the default "Todas as unidades". They are grouped by the professional's name, with a count and a
// value per group and in total; a NULL value counts as 0. The query sorts by name, then by
// professional, so each professional's rows stay together.
TModeloRelatorio ConsultasPorProfissional()
{
    TModeloRelatorio m = Lista(QStringLiteral("Consultas por Profissional"));
    m.Parametros = ParametrosSessao();
    m.Parametros << Pergunta(QStringLiteral("Data_Inicial"), QStringLiteral("data"), QStringLiteral("inicio_mes"), QStringLiteral("Data inicial"))
                 << Pergunta(QStringLiteral("Data_Final"), QStringLiteral("data"), QStringLiteral("hoje"), QStringLiteral("Data final"));
    m.Fontes = {{QStringLiteral("Consultas"), QStringLiteral(R"(SELECT C.Ordem, C.Data_Agendado, U.Nome AS Profissional,
  COALESCE(E.Nome, '') AS Especialidade, P.Codigo, P.Nome AS Paciente, C.Hora_Inicio, C.Hora_Fim,
  CASE WHEN COALESCE(C.Retorno, 0) = 1 THEN 'Retorno' ELSE 'Consulta' END AS Tipo,
  COALESCE(CV.Nome, 'Particular') AS Convenio,
  CASE WHEN C.Hora_Fim IS NOT NULL THEN 'Atendida' WHEN C.Posicao IS NOT NULL THEN 'Presente' ELSE 'Agendada' END AS Situacao,
  COALESCE(C.Valor, 0) AS Valor
FROM KV_Clinica_Consulta C
INNER JOIN KV_Clinica_Paciente P ON P.Ordem = C.Ordem_Paciente
INNER JOIN KV_Clinica_Usuario U ON U.Ordem = C.Ordem_Profissional
LEFT JOIN KV_Clinica_Especialidade E ON E.Ordem = U.Ordem_Especialidade
LEFT JOIN KV_Convenios CV ON CV.Ordem = C.Ordem_Convenio
WHERE COALESCE(C.Cancelado, 0) = 0
  AND DATA_DE(C.Data_Agendado) BETWEEN :Data_Inicial AND :Data_Final
ORDER BY U.Nome, C.Ordem_Profissional, C.Data_Agendado, C.Posicao, P.Nome)")}};
    const QList<TColuna> colunas{{11, QStringLiteral("Data"), QStringLiteral("[Consultas.Data_Agendado|data]"), QStringLiteral("center")},
                                 {8, QStringLiteral("Código"), QStringLiteral("[Consultas.Codigo]"), QStringLiteral("right")},
                                 {33, QStringLiteral("Paciente"), QStringLiteral("[Consultas.Paciente]")},
                                 {10, QStringLiteral("Tipo"), QStringLiteral("[Consultas.Tipo]"), QStringLiteral("center")},
                                 {16, QStringLiteral("Convênio"), QStringLiteral("[Consultas.Convenio]")},
                                 {10, QStringLiteral("Situação"), QStringLiteral("[Consultas.Situacao]"), QStringLiteral("center")},
                                 {12, QStringLiteral("Valor"), QStringLiteral("[Consultas.Valor|moeda]"), QStringLiteral("right")}};
    m.CabecalhoPagina.Html = CabecalhoLista(QStringLiteral("Consultas por Profissional"),
                                            QStringLiteral("Período: <b>[:Data_Inicial|data]</b> a <b>[:Data_Final|data]</b> · sem as canceladas"),
                                            colunas);
    m.FonteDetalhe = QStringLiteral("Consultas");
    m.Detalhe.Html = Linha(colunas, false);
    m.CampoGrupo = QStringLiteral("Profissional");
    // The group header puts the name in large bold type and the specialty in smaller type on the
    // same line.
    m.CabecalhoGrupo.Html = Par(Span(QStringLiteral("[Consultas.Profissional]"), 10, true, Azul) + Span(QStringLiteral(" · [Consultas.Especialidade]"), 8.5),
                                QStringLiteral("left"), 6, 1);
    m.RodapeGrupo.Html = Par(Span(QStringLiteral("[Contagem(Consultas)] consultas · [Soma(Consultas.Valor)|moeda]"), 8.5, true), QStringLiteral("right"), 2, 4);
    m.RodapeRelatorio.Html = QStringLiteral("<hr/>")
        + Par(Span(QStringLiteral("Total: [Contagem(Consultas)] consultas · [Soma(Consultas.Valor)|moeda]"), 11, true, Azul), QStringLiteral("right"), 4, 0);
    m.RodapePagina.Html = RodapeLista();
    return m;
}

// Active patients born in the chosen month, ordered by day of birth and then by name. Mes is an
// asked integer parameter whose default is "mes_atual". Only patients with a birth date can match,
// and there are no groups, just a count in the report footer.
TModeloRelatorio Aniversariantes()
{
    TModeloRelatorio m = Lista(QStringLiteral("Aniversariantes do Mês"));
    m.Parametros = ParametrosSessao();
    m.Parametros << Pergunta(QStringLiteral("Mes"), QStringLiteral("inteiro"), QStringLiteral("mes_atual"), QStringLiteral("Mês (1 a 12)"));
    m.Fontes = {{QStringLiteral("Pacientes"), QStringLiteral(R"(SELECT P.Codigo, P.Nome, P.Data_Nascimento, DIA_DE(P.Data_Nascimento) AS Dia,
  COALESCE(P.Fone, '') AS Fone, COALESCE(P.Whatsapp, '') AS Whatsapp, COALESCE(P.Email, '') AS Email
FROM KV_Clinica_Paciente P
WHERE COALESCE(P.Inativo, 0) = 0 AND P.Data_Nascimento IS NOT NULL AND MES_DE(P.Data_Nascimento) = :Mes
ORDER BY DIA_DE(P.Data_Nascimento), P.Nome)")}};
    const QList<TColuna> colunas{{7, QStringLiteral("Dia"), QStringLiteral("[Pacientes.Dia]"), QStringLiteral("center")},
                                 {9, QStringLiteral("Código"), QStringLiteral("[Pacientes.Codigo]"), QStringLiteral("right")},
                                 {36, QStringLiteral("Paciente"), QStringLiteral("[Pacientes.Nome]")},
                                 {12, QStringLiteral("Nascimento"), QStringLiteral("[Pacientes.Data_Nascimento|data]"), QStringLiteral("center")},
                                 {14, QStringLiteral("Telefone"), QStringLiteral("[Pacientes.Fone]")},
                                 {22, QStringLiteral("WhatsApp / E-mail"), QStringLiteral("[Pacientes.Whatsapp] [Pacientes.Email]")}};
    m.CabecalhoPagina.Html = CabecalhoLista(QStringLiteral("Aniversariantes do Mês"),
                                            QStringLiteral("Mês: <b>[:Mes|mes]</b> · pacientes ativos"), colunas);
    m.FonteDetalhe = QStringLiteral("Pacientes");
    m.Detalhe.Html = Linha(colunas, false);
    m.RodapeRelatorio.Html = Par(Span(QStringLiteral("[Contagem(Pacientes)] aniversariantes"), 10, true, Azul), QStringLiteral("right"), 6, 0);
    m.RodapePagina.Html = RodapeLista();
    return m;
}

// Access log entries in the period, for one patient or, with Ordem_Paciente at its default of -1,
// for every patient; that parameter is not asked. The template's name equals
// TDireitosRelatorios::RelatorioAcessos, so PodeImprimir limits it to signed-in administrators.
// Renaming it here would make that name check no longer match.
TModeloRelatorio AcessosProntuario()
{
    TModeloRelatorio m = Lista(QStringLiteral("Acessos ao Prontuário"));
    m.Parametros = ParametrosSessao();
    m.Parametros << P{QStringLiteral("Ordem_Paciente"), QStringLiteral("inteiro"), QStringLiteral("-1")}
                 << Pergunta(QStringLiteral("Data_Inicial"), QStringLiteral("data"), QStringLiteral("inicio_mes"), QStringLiteral("Data inicial"))
                 << Pergunta(QStringLiteral("Data_Final"), QStringLiteral("data"), QStringLiteral("hoje"), QStringLiteral("Data final"));
    // Grouped by the patient's code: two patients of the same name are two groups.
    m.Fontes = {{QStringLiteral("Acessos"), QStringLiteral(R"(SELECT L.Data_Hora, COALESCE(U.Nome, '') AS Usuario, COALESCE(L.Estacao, '') AS Estacao,
  COALESCE(P.Codigo, 0) AS Codigo, COALESCE(P.Nome, '') AS Paciente, L.Acao, L.Tela
FROM KV_Log_Acesso L
LEFT JOIN KV_Clinica_Usuario U ON U.Ordem = L.Ordem_Usuario
LEFT JOIN KV_Clinica_Paciente P ON P.Ordem = L.Ordem_Paciente
WHERE (:Ordem_Paciente = -1 OR L.Ordem_Paciente = :Ordem_Paciente)
  AND DATA_DE(L.Data_Hora) BETWEEN :Data_Inicial AND :Data_Final
ORDER BY P.Nome, P.Codigo, L.Data_Hora, L.Ordem)")}};
    const QList<TColuna> colunas{{17, QStringLiteral("Data/Hora"), QStringLiteral("[Acessos.Data_Hora|datahora]"), QStringLiteral("center")},
                                 {25, QStringLiteral("Usuário"), QStringLiteral("[Acessos.Usuario]")},
                                 {16, QStringLiteral("Estação"), QStringLiteral("[Acessos.Estacao]")},
                                 {12, QStringLiteral("Ação"), QStringLiteral("[Acessos.Acao]")},
                                 {30, QStringLiteral("Tela"), QStringLiteral("[Acessos.Tela]")}};
    m.CabecalhoPagina.Html = CabecalhoLista(QStringLiteral("Acessos ao Prontuário"),
                                            QStringLiteral("Período: <b>[:Data_Inicial|data]</b> a <b>[:Data_Final|data]</b>"), colunas);
    m.FonteDetalhe = QStringLiteral("Acessos");
    m.Detalhe.Html = Linha(colunas, false);
    // The group key is Codigo. Entries without a patient get code 0 and an empty name from
    // COALESCE, so they fall into one group. The ORDER BY on name and then code keeps each code's
    // rows together.
    m.CampoGrupo = QStringLiteral("Codigo");
    m.CabecalhoGrupo.Html = Par(Span(QStringLiteral("Paciente: [Acessos.Codigo] - [Acessos.Paciente]"), 10, true, Azul),
                                QStringLiteral("left"), 6, 1);
    m.RodapeRelatorio.Html = Par(Span(QStringLiteral("[Contagem(Acessos)] acessos"), 10, true, Azul), QStringLiteral("right"), 6, 0);
    m.RodapePagina.Html = RodapeLista();
    return m;
}

// What a settled account received (or paid) and how: printed by the accounts screens
// after "Baixar" and from "Detalhar".
TModeloRelatorio ReciboBaixa()
{
    // The receipt is the detail band of the Conta source. That source only returns an account with
    // Data_Pagamento set, so an unsettled or unknown Ordem_Conta gives no rows.
    TModeloRelatorio m;
    m.Nome = QStringLiteral("Recibo de Baixa");
    m.MargensMm = QMarginsF(20, 15, 20, 15);
    m.TamanhoFonte = 10;
    // Ordem_Conta has a label but no default; Nome_Usuario fills the name under the signature
    // line.
    m.Parametros = {{QStringLiteral("Ordem_Conta"), QStringLiteral("inteiro"), QString(), QStringLiteral("Conta (Ordem)")},
                    {QStringLiteral("Nome_Usuario"), QStringLiteral("texto")}};
    // Pagar_Receber 'P' switches the title, wording, name and code to the supplier, and any other
    // value uses the patient; both are joined on Ordem_Cli_For and the CASE picks one. Devido is
    // base − discount + fine + interest; Recebido adds cash, debit, credit and transfer and leaves
    // out Valor_Parcelado. For example, base 100, discount 10, fine 2 and interest 1 give Devido
    // 93; 43 cash plus 20 debit, with 30 deferred, give Recebido 63.
    m.Fontes = {{QStringLiteral("Clinica"), QString::fromUtf8(SqlClinica)},
                {QStringLiteral("Conta"), QStringLiteral(R"(SELECT F.Ordem, F.Descricao, F.Data_Pagamento, F.Data_Vencimento,
  CASE WHEN F.Pagar_Receber = 'P' THEN 'RECIBO DE PAGAMENTO' ELSE 'RECIBO' END AS Titulo,
  CASE WHEN F.Pagar_Receber = 'P' THEN 'Pagamos a' ELSE 'Recebemos de' END AS Frase,
  CASE WHEN F.Pagar_Receber = 'P' THEN COALESCE(FO.Nome, '') ELSE COALESCE(P.Nome, '') END AS Nome,
  CASE WHEN F.Pagar_Receber = 'P' THEN COALESCE(FO.Codigo, 0) ELSE COALESCE(P.Codigo, 0) END AS Codigo,
  COALESCE(UA.Nome, '') AS Unidade, COALESCE(UA.Fone, '') AS Fone, COALESCE(K.Nome, '') AS Caixa,
  COALESCE(F.Valor_Base, 0) AS Valor_Base, COALESCE(F.Valor_Desconto, 0) AS Desconto,
  COALESCE(F.Valor_Multa, 0) + COALESCE(F.Valor_Juros, 0) AS Acrescimos,
  COALESCE(F.Valor_Base, 0) - COALESCE(F.Valor_Desconto, 0) + COALESCE(F.Valor_Multa, 0) + COALESCE(F.Valor_Juros, 0) AS Devido,
  COALESCE(F.Valor_Dinheiro, 0) AS Dinheiro, COALESCE(F.Valor_Debito, 0) AS Debito,
  COALESCE(F.Valor_Credito, 0) AS Credito, COALESCE(F.Valor_Conta, 0) AS Transferencia,
  COALESCE(CB.Nome, '') AS Conta_Bancaria, COALESCE(F.Tipo_Transf_Conta_Padrao, '') AS Tipo_Transf,
  COALESCE(F.Valor_Parcelado, 0) AS Parcelado, F.Valor_Parcelado_Vencimento AS Parcelado_Vencimento,
  COALESCE(F.Valor_Dinheiro, 0) + COALESCE(F.Valor_Debito, 0) + COALESCE(F.Valor_Credito, 0)
    + COALESCE(F.Valor_Conta, 0) AS Recebido
FROM KV_Financeiro_Contas F
LEFT JOIN KV_Clinica_Paciente P ON P.Ordem = F.Ordem_Cli_For
LEFT JOIN KV_Clinica_Fornecedor FO ON FO.Ordem = F.Ordem_Cli_For
LEFT JOIN KV_Unidades_Atendimento UA ON UA.Ordem = F.Ordem_Filial
LEFT JOIN KV_Caixas K ON K.Ordem = F.Ordem_Caixa_Pgamento
LEFT JOIN KV_Contas_Bancarias CB ON CB.Ordem = F.Ordem_Conta_Bancaria
WHERE F.Ordem = :Ordem_Conta AND F.Data_Pagamento IS NOT NULL)")}};
    // Label and value row: 9.5 pt label in 55% of the width, bold 10 pt value right-aligned in
    // 45%.
    auto linha = [](const QString& rotulo, const QString& valor) {
        return QStringLiteral("<tr><td width=\"55%\">") + Span(rotulo, 9.5) + QStringLiteral("</td><td width=\"45%\" align=\"right\">")
            + Span(valor, 10, true) + QStringLiteral("</td></tr>");
    };
    // Opening tag reused for both the amounts table and the payment table; each use is closed by
    // its own "</table>".
    const QString tabela = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"5\" border=\"1\" "
                                          "style=\"border-collapse:collapse; border-color:#9aa9bb;\">");
    m.FonteDetalhe = QStringLiteral("Conta");
    // The whole receipt is one detail band, so the unit name and phone under the logo come from
    // the account's own unit (Conta.Unidade, Conta.Fone), not from the session.
    m.Detalhe.Html = Par(QStringLiteral("[Imagem:Clinica.Imagem_Login|40x20]"), QStringLiteral("center"))
        + Par(Span(QStringLiteral("[Conta.Unidade|maiusculas]"), 14, true, Azul), QStringLiteral("center"))
        + Par(Span(QStringLiteral("Telefone: [Conta.Fone]"), 8.5, false, QStringLiteral("#444444")), QStringLiteral("center"))
        + QStringLiteral("<hr/>")
        + Par(Span(QStringLiteral("[Conta.Titulo] Nº [Conta.Ordem]"), 13, true, QStringLiteral("#222222")), QStringLiteral("center"), 6, 8)
        + Par(Span(QStringLiteral("[Conta.Frase] <b>[Conta.Nome]</b> (código [Conta.Codigo]) a importância de "
                                  "<b>[Conta.Recebido|moeda]</b> referente a [Conta.Descricao], com vencimento em "
                                  "[Conta.Data_Vencimento|data]."), 10.5), QStringLiteral("left"), 0, 8)
        + tabela
        + linha(QStringLiteral("Valor"), QStringLiteral("[Conta.Valor_Base|moeda]"))
        + linha(QStringLiteral("Desconto"), QStringLiteral("[Conta.Desconto|moeda]"))
        + linha(QStringLiteral("Multa e juros"), QStringLiteral("[Conta.Acrescimos|moeda]"))
        + linha(QStringLiteral("<b>Valor devido</b>"), QStringLiteral("[Conta.Devido|moeda]"))
        + QStringLiteral("</table>")
        + Par(Span(QStringLiteral("Forma de pagamento"), 10, true, Azul), QStringLiteral("left"), 8, 2)
        + tabela
        + linha(QStringLiteral("Dinheiro"), QStringLiteral("[Conta.Dinheiro|moeda]"))
        + linha(QStringLiteral("Cartão de débito"), QStringLiteral("[Conta.Debito|moeda]"))
        + linha(QStringLiteral("Cartão de crédito"), QStringLiteral("[Conta.Credito|moeda]"))
        + linha(QStringLiteral("Transferência [Conta.Tipo_Transf] [Conta.Conta_Bancaria]"), QStringLiteral("[Conta.Transferencia|moeda]"))
        + linha(QStringLiteral("<b>Total pago agora</b>"), QStringLiteral("[Conta.Recebido|moeda]"))
        + linha(QStringLiteral("A prazo (vencimento [Conta.Parcelado_Vencimento|data]), não incluído acima"),
                QStringLiteral("[Conta.Parcelado|moeda]"))
        + QStringLiteral("</table>")
        + Par(Span(QStringLiteral("Baixada em [Conta.Data_Pagamento|datahora] · caixa [Conta.Caixa]"), 9, false,
                   QStringLiteral("#444444")), QStringLiteral("left"), 8, 28)
        + Par(QStringLiteral("_______________________________________"), QStringLiteral("center"))
        + Par(Span(QStringLiteral("[:Nome_Usuario]"), 9), QStringLiteral("center"))
        + Par(Span(QStringLiteral("Emitido em [Data_Atual] às [Hora_Atual]"), 7.5, false, QStringLiteral("#777777")),
              QStringLiteral("center"), 10, 0);
    return m;
}

} // namespace

// Folder names are compared exactly, with case, against the store's constants; any other folder
// gives an empty list. Each entry takes the template's own Nome, so the two prescription layouts
// appear as "Modelo1" (with the date line) and "Modelo2" (without it).
QList<TModeloPadrao> ModelosPadrao(const QString& pasta)
{
    QList<TModeloPadrao> l;
    // Brace initialisation runs left to right, so m.Nome is copied before m is moved into the
    // pair.
    auto add = [&l](TModeloRelatorio m) { l.append({m.Nome, std::move(m)}); };
    if (pasta == TArmazemRelatorios::PastaPrincipal) {
        add(Receita(QStringLiteral("Modelo1"), true));
        add(Receita(QStringLiteral("Modelo2"), false));
        add(ControleEspecial());
    } else if (pasta == TArmazemRelatorios::PastaAtendimento) {
        add(ListaDoDia());
        add(Comprovante());
    } else if (pasta == TArmazemRelatorios::PastaRelatorios) {
        add(MovimentoCaixa());
        add(ContasReceber());
        add(ConsultasPorProfissional());
        add(Aniversariantes());
        add(AcessosProntuario());
        add(ReciboBaixa());
    }
    return l;
}

// Tells whether stored bytes are exactly one of the defaults listed under that name. It hashes
// them with SHA-256, hex-encodes the digest in lower case, the form of the entries, and looks for
// it in the name's list. A name that is not listed, or any change to the bytes, gives false.
bool ModeloPadraoAnterior(const QString& nome, const QByteArray& modelo)
{
    // SHA-256 of the defaults earlier versions wrote, by name. A default changed in a
    // new version adds the hash of the bytes it replaces here.
    static const QHash<QString, QStringList> anteriores{
        {QStringLiteral("Movimento de Caixa"), {QStringLiteral("e76b97ef84e9338fcc846c32fa9f011dd930fa7d3e39e55cc845b4a6844a7937")}},
        {QStringLiteral("Contas a Receber por Vencimento"),
         {QStringLiteral("d415cf0c472cc47ed25a5677f6a1ffb91a95ef2f7977321586923f2c0b25d53e")}},
        {QStringLiteral("Consultas por Profissional"), {QStringLiteral("9f3e8fb47689005dc50600854be1963429788670623893f2a72711efbdaf3086")}},
        {QStringLiteral("Aniversariantes do Mês"), {QStringLiteral("c3a561d4f99bb7aa1e05e13c991dfe41de71f59ae015f8f1f5cae6b565479d20")}},
        {QStringLiteral("Acessos ao Prontuário"), {QStringLiteral("24cb4ab3159b7105cc1f9d923bc2e9ba4704181379c8821de38d8bf604f9db42")}},
    };
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(modelo, QCryptographicHash::Sha256).toHex());
    // value() returns an empty list for an unlisted name, so contains is false there.
    return anteriores.value(nome).contains(hash);
}
