/*
 * Builds the agenda window's month calendar. It loads a professional by visible code, reads the
 * weekdays they work at the session's unit, counts the month's bookings in one grouped query, and
 * lays the month out in 42 cells with colours, totals and limit markers. MontarMes takes what
 * CarregarProfissional and DiasAtendimento return, so those two are read first. MontarMes calls
 * TotaisMes only when the professional has working days. Weekdays are numbered 1 Sunday to 7
 * Saturday everywhere through DiaSemana, and that number indexes both the Dias_Atendimento digits
 * and Cabecalhos.
 */
#include "uCalendarioAgenda.h"

#include "platform/db/uConsulta.h"

namespace {

// Limits are read as the registry keeps them: empty or -1 means none.
void LerLimite(const QVariant& valor, int& limite, QString& rotulo)
{
    // A null value becomes empty text. Any other text that is not blank or "-1" becomes both the
    // limit and its label: " 5 " gives limit 5 and label "5".
    const QString texto = valor.isNull() ? QString() : valor.toString().trimmed();
    if (texto.isEmpty() || texto == u"-1") {
        limite = 0;
        rotulo.clear();
        return;
    }
    limite = texto.toInt();
    rotulo = texto;
}

} // namespace

QString TProfissionalAgenda::Titulo() const
{
    return Encontrado() ? QStringLiteral("Agenda - ") + Nome : QStringLiteral("Agenda - Selecione um profissional");
}

bool TDiasAtendimento::Trabalha(int diaSemana) const
{
    // The digit list ",2,4" splits into "2" and "4", because SkipEmptyParts drops the leading
    // empty part. The match is on whole strings, so 4 is a working day and 3 is not. An empty list
    // matches no weekday.
    return Dias_Atendimento.split(QLatin1Char(','), Qt::SkipEmptyParts).contains(QString::number(diaSemana));
}

bool TDiasAtendimento::Trabalha(const QDate& dia) const
{
    // An invalid date is refused here, before DiaSemana would map it to a weekday.
    return dia.isValid() && Trabalha(TCalendarioAgenda::DiaSemana(dia));
}

const TCabecalhoDia& TDiasAtendimento::Cabecalho(const QDate& dia) const
{
    // An invalid date has dayOfWeek 0, which DiaSemana maps to 1, so it reads Sunday's header.
    // Valid dates always index 0..6.
    return Cabecalhos.at(TCalendarioAgenda::DiaSemana(dia) - 1);
}

QString TCelulaCalendario::Legenda() const
{
    return Dia > 0 ? QStringLiteral("  ") + QString::number(Dia) : QString();
}

int TMesCalendario::NumeroCelula(int dia) const
{
    // With the 1st on a Wednesday (PrimeiraColuna 4), day 1 is cell 4 and day 31 is cell 34. The
    // largest possible cell is 37: the 1st on a Saturday with 31 days.
    return dia >= 1 && dia <= DiasNoMes ? dia + PrimeiraColuna - 1 : 0;
}

QDate TMesCalendario::Data(int numeroCelula) const
{
    // A number outside 1..42, or a blank cell with Dia 0, gives an invalid date.
    if (numeroCelula < 1 || numeroCelula > 42)
        return {};
    const int dia = Celulas.at(numeroCelula - 1).Dia;
    return dia > 0 ? QDate(Ano, Mes, dia) : QDate();
}

TCalendarioAgenda::TCalendarioAgenda(TConexao& conexao, const TParametrosSQL& sessao)
    : FConexao(conexao), FSessao(sessao)
{
}

int TCalendarioAgenda::DiaSemana(const QDate& dia)
{
    // Qt's Sunday 7 becomes 7 % 7 + 1 = 1, Monday 1 becomes 2, and Saturday 6 becomes 7.
    return dia.dayOfWeek() % 7 + 1;   // Qt counts Monday as 1 and Sunday as 7
}

const QStringList& TCalendarioAgenda::NomesMeses()
{
    static const QStringList nomes{
        QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
        QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
        QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
        QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
    return nomes;
}

int TCalendarioAgenda::MesDoNome(const QString& nome)
{
    // indexOf is an exact, case-sensitive match. An unknown name gives -1, and adding 1 turns that
    // into 0.
    return int(NomesMeses().indexOf(nome)) + 1;
}

QString TCalendarioAgenda::MesSelecionado(const QString& nome)
{
    const int mes = MesDoNome(nome);
    // "Março" gives 3, zero-padded to "03". An unknown name gives an empty string.
    return mes > 0 ? QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')) : QString();
}

TProfissionalAgenda TCalendarioAgenda::CarregarProfissional(const QString& codigo)
{
    TProfissionalAgenda p;
    bool numero = false;
    // Surrounding blanks are trimmed. Text that does not parse as an integer returns p with Ordem
    // still -1.
    const int valor = codigo.trimmed().toInt(&numero);
    if (!numero)
        return p;
    // The INNER JOIN means a user with no matching specialty produces no row.
    TConsulta q(FConexao, QStringLiteral(
        "SELECT U.Ordem, U.Apelido Nome, U.Valor_Consulta, COALESCE(U.Ordem_PreConsulta, -1) Ordem_PreConsulta,"
        " U.Avisar_T_Normais_Dia, U.Avisar_T_Retornos_Dia"
        " FROM KV_Clinica_Usuario U"
        " INNER JOIN KV_Clinica_Especialidade E ON E.Ordem = U.Ordem_Especialidade"
        " WHERE U.Codigo = :codigo"));
    // When Abrir fails, p is returned untouched, with Ordem -1.
    if (!q.Param(QStringLiteral("codigo"), valor).Abrir())
        return p;
    p.Ordem = q.Inteiro(QStringLiteral("Ordem"));
    p.Nome = q.Texto(QStringLiteral("Nome"));
    p.Valor_Consulta = q.Moeda(QStringLiteral("Valor_Consulta"));
    LerLimite(q.Valor(QStringLiteral("Avisar_T_Normais_Dia")), p.Limite_Normal, p.RotuloLimiteNormal);
    LerLimite(q.Valor(QStringLiteral("Avisar_T_Retornos_Dia")), p.Limite_Retorno, p.RotuloLimiteRetorno);
    p.Ordem_PreConsulta = q.Inteiro(QStringLiteral("Ordem_PreConsulta"));
    // COALESCE already maps NULL to -1. This also maps 0 and negative values to -1, so
    // TemPreConsulta only needs to test for >= 1.
    if (p.Ordem_PreConsulta < 1)
        p.Ordem_PreConsulta = -1;   // 0 was written by older versions for "none"
    return p;
}

TDiasAtendimento TCalendarioAgenda::DiasAtendimento(int ordemProfissional)
{
    TDiasAtendimento dias;
    // The WHERE on A.Ordem keeps only rows at the session's unit. A weekday worked only at another
    // unit therefore never appears.
    TConsulta q(FConexao, QStringLiteral(
        "SELECT H.Dia_Semana, H.HoraChegada, H.HoraSaida, COALESCE(A.Ordem, 0) Ordem, A.Nome, A.Cor"
        " FROM KV_Clinica_Usuario_Horarios H"
        " LEFT JOIN KV_Unidades_Atendimento A ON A.Ordem = H.Ordem_Unidade_Atendimento"
        " WHERE A.Ordem = :unidade AND H.Ordem_Usuario = :profissional"
        " ORDER BY H.Dia_Semana"));
    // The session's unit text goes through toInt, so non-numeric text is sent as 0.
    q.Param(QStringLiteral("unidade"), FSessao.FOrdem_Unidade_Usuario.toInt())
        .Param(QStringLiteral("profissional"), ordemProfissional)
        .Executar();
    while (q.Proximo()) {
        // The weekday digit is the text of Dia_Semana before its first '-', trimmed.
        const QString digito = q.Texto(QStringLiteral("Dia_Semana")).section(QLatin1Char('-'), 0, 0).trimmed();
        // Every row's digit is appended, even one out of range, so Vazio is false whenever any row
        // came back. The leading comma is harmless, because Trabalha skips empty parts.
        dias.Dias_Atendimento += QLatin1Char(',') + digito;
        const int diaSemana = digito.toInt();
        if (diaSemana < 1 || diaSemana > 7)
            continue;
        TCabecalhoDia& c = dias.Cabecalhos[diaSemana - 1];
        // Every row is at the user's unit: the weekday belongs to it even when the unit
        // has no colour, or nothing could be booked there.
        c.Ordem_Unidade = q.Inteiro(QStringLiteral("Ordem"));
        const QString cor = q.Texto(QStringLiteral("Cor"));
        // Without a colour, Cor and Dica keep what they already held: empty by default, or the
        // values from an earlier row of the same weekday.
        if (!cor.isEmpty()) {
            c.Cor = cor;
            c.Dica = QStringLiteral("Unidade: ") + q.Texto(QStringLiteral("Nome"));
        }
    }
    return dias;
}

QString TCalendarioAgenda::Sql_Totais_Mes(const TDialeto& dialeto)
{
    // One grouped read instead of two counts per day; the range keeps it on the
    // professional's index.
    const QString dia = dialeto.DataDe(QStringLiteral("Data_Agendado"));
    // %1 is the dialect's expression for the day of Data_Agendado. It is used in both the SELECT
    // and the GROUP BY, so each row is one day's counts.
    return QStringLiteral(
        "SELECT %1 Dia,"
        " SUM(CASE WHEN Retorno = 0 THEN 1 ELSE 0 END) Normais,"
        " SUM(CASE WHEN Retorno = 1 THEN 1 ELSE 0 END) Retornos"
        " FROM KV_Clinica_Consulta"
        " WHERE Ordem_Profissional = :profissional AND Cancelado = 0"
        " AND Data_Agendado >= :inicio AND Data_Agendado < :fim"
        " GROUP BY %1").arg(dia);
}

QMap<QDate, TTotaisDia> TCalendarioAgenda::TotaisMes(int ordemProfissional, int ano, int mes)
{
    // The range runs from the 1st of the month up to, but not including, the 1st of the next
    // month, so the last day is counted in full.
    const QDate inicio(ano, mes, 1);
    TConsulta q(FConexao, Sql_Totais_Mes(FConexao.Dialeto()));
    q.Param(QStringLiteral("profissional"), ordemProfissional)
        .Param(QStringLiteral("inicio"), inicio)
        .Param(QStringLiteral("fim"), inicio.addMonths(1))
        .Executar();
    QMap<QDate, TTotaisDia> totais;
    // Days with no bookings are absent from the map. MontarMes reads them with value(), which
    // gives zero counts.
    while (q.Proximo())
        totais.insert(q.Data(QStringLiteral("Dia")),
                      {q.Inteiro(QStringLiteral("Normais")), q.Inteiro(QStringLiteral("Retornos"))});
    return totais;
}

// With a normal limit of 10, nine normals draw the small dot (12) and ten draw the large one (18).
// The red total compares sums: with limits 10 and 5, fourteen normals plus one return (15) turn
// red. When both limits are 0, the total is never red.
void TCalendarioAgenda::AplicarLimites(TCelulaCalendario& c, int limiteNormal, int limiteRetorno)
{
    const int normais = c.Totais.Normais;
    const int retornos = c.Totais.Retornos;
    c.MostrarTotal = normais + retornos > 0;
    c.MostrarPontoNormal = normais > 0;
    c.TamanhoPontoNormal = normais < limiteNormal ? 12 : 18;
    c.DicaNormal = normais > 0 ? QStringLiteral("Normais: %1").arg(normais) : QString();
    c.MostrarPontoRetorno = retornos > 0;
    c.TamanhoPontoRetorno = retornos < limiteRetorno ? 12 : 18;
    c.DicaRetorno = retornos > 0 ? QStringLiteral("Retornos: %1").arg(retornos) : QString();
    // The limits only warn: nothing refuses a booking.
    c.TotalVermelho = limiteNormal + limiteRetorno > 0 && normais + retornos >= limiteNormal + limiteRetorno;
}

TMesCalendario TCalendarioAgenda::MontarMes(const TProfissionalAgenda& profissional, const TDiasAtendimento& dias,
                                            int ano, int mes)
{
    TMesCalendario m;
    const QDate primeiro(ano, mes, 1);
    // An impossible month returns the default month: zero fields and all 42 cells blank.
    if (!primeiro.isValid())
        return m;
    m.Ano = ano;
    m.Mes = mes;
    m.DiasNoMes = primeiro.daysInMonth();
    m.PrimeiraColuna = DiaSemana(primeiro);

    // Without working days or a loaded professional, no query runs and every cell stays disabled.
    const bool algumDia = !dias.Vazio() && profissional.Encontrado();
    const QMap<QDate, TTotaisDia> totais =
        algumDia ? TotaisMes(profissional.Ordem, ano, mes) : QMap<QDate, TTotaisDia>();
    for (int dia = 1; dia <= m.DiasNoMes; ++dia) {
        TCelulaCalendario& c = m.Celulas[m.NumeroCelula(dia) - 1];
        c.Dia = dia;
        const QDate data(ano, mes, dia);
        // Non-working days still get their Dia, so they show a caption, but they stay disabled,
        // uncoloured and without totals.
        if (!dias.Trabalha(data))
            continue;
        c.Habilitada = true;
        c.Cor = dias.Cabecalho(data).Cor;
        c.Totais = totais.value(data);
        AplicarLimites(c, profissional.Limite_Normal, profissional.Limite_Retorno);
    }
    return m;
}

QString TCalendarioAgenda::Horario(int ordemProfissional, const QDate& dia)
{
    // LIKE with the weekday digit plus '%' matches Dia_Semana text that starts with that digit.
    // ORDER BY Ordem LIMIT 1 takes the first such row at any unit.
    TConsulta q(FConexao, QStringLiteral(
        "SELECT HoraChegada, HoraSaida FROM KV_Clinica_Usuario_Horarios"
        " WHERE Ordem_Usuario = :profissional AND Dia_Semana LIKE :dia"
        " ORDER BY Ordem LIMIT 1"));
    q.Param(QStringLiteral("profissional"), ordemProfissional)
        .Param(QStringLiteral("dia"), QString::number(DiaSemana(dia)) + QLatin1Char('%'));
    if (!q.Abrir())
        return {};
    return q.Texto(QStringLiteral("HoraChegada")) + QStringLiteral(" - ") + q.Texto(QStringLiteral("HoraSaida"));
}

bool TCalendarioAgenda::PodeAgendar(const TDiasAtendimento& dias, const QDate& dia) const
{
    // The session's unit is compared as trimmed text against the header's unit number: session " 3
    // " matches unit 3. An empty session unit or a non-working weekday refuses the day.
    const QString unidade = FSessao.FOrdem_Unidade_Usuario.trimmed();
    if (unidade.isEmpty() || !dias.Trabalha(dia))
        return false;
    return QString::number(dias.Cabecalho(dia).Ordem_Unidade) == unidade;
}
