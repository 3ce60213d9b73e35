/*
 * Decides whether a prepared report shows clinical record data and, if so, which patients and
 * consultations it shows, so that Registrar can write access-log rows for them. De first scans
 * each source's SQL text for record tables; only then does it read the loaded tables and the
 * report parameters. A report with no record table produces no log rows at all.
 */
#include "uAcessosRelatorio.h"

#include "app/uLogAcesso.h"
#include "uMotorRelatorio.h"

#include <QRegularExpression>

namespace {

// The test is textual, on whole table names and ignoring case, so a name that appears anywhere in
// the SQL text counts.
bool LeProntuario(const QString& sql)
{
    static const QRegularExpression tabelas(
        QStringLiteral("\\b(KV_Clinica_Consulta|KV_Clinica_Consulta_Prescricao|KV_Clinica_Digitalizacao|KV_Clinica_Odontograma|"
                       "KV_Clinica_PreConsulta)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return tabelas.match(sql).hasMatch();
}

// Coluna gives -1 for a missing column, which skips it; null cells are skipped, and the sets keep
// one entry per number however many rows repeat it.
void Colher(const TTabelaRelatorio& t, TAcessosRelatorio& a)
{
    const int paciente = t.Coluna(QStringLiteral("Ordem_Paciente"));
    const int consulta = t.Coluna(QStringLiteral("Ordem_Consulta"));
    for (const auto& linha : t.Linhas) {
        if (paciente >= 0 && !linha[paciente].isNull())
            a.Pacientes.insert(linha[paciente].toInt());
        if (consulta >= 0 && !linha[consulta].isNull())
            a.Consultas.insert(linha[consulta].toInt());
    }
}

} // namespace

TAcessosRelatorio TAcessosRelatorio::De(TMotorRelatorio& motor)
{
    TAcessosRelatorio a;
    const TModeloRelatorio& m = motor.Modelo();
    // Clinico turns true as soon as any source names a record table.
    for (const TFonteRelatorio& f : m.Fontes)
        a.Clinico = a.Clinico || LeProntuario(f.Sql);
    if (!a.Clinico)
        return a;
    for (const TFonteRelatorio& f : m.Fontes)
        if (const TTabelaRelatorio* t = motor.Dados().Tabela(f.Nome))
            Colher(*t, a);
    // Consultation numbers passed as report parameters count too, but only when positive.
    for (const char* nome : {"Ordem_Consulta", "Ordem_Atendimento"}) {
        const QVariant v = motor.Parametro(QLatin1String(nome));
        if (v.isValid() && v.toInt() > 0)
            a.Consultas.insert(v.toInt());
    }
    // QVariant::toInt yields 0 for non-numeric values, so 0 and -1 are dropped from both sets and
    // never logged as ids.
    a.Pacientes.remove(0);
    a.Pacientes.remove(-1);
    a.Consultas.remove(0);
    a.Consultas.remove(-1);
    return a;
}

void TAcessosRelatorio::Registrar(TLogAcesso& log, const QString& relatorio) const
{
    if (!Clinico)
        return;
    const QString tela = QStringLiteral("Relatório ") + relatorio;
    for (int p : Pacientes)
        log.Registrar(p, TLogAcesso::Imprimir, tela);
    for (int c : Consultas)
        log.RegistrarConsulta(c, TLogAcesso::Imprimir, tela);
    // The report read clinical tables but no id survived, so one row against -1 still records the
    // access.
    if (Pacientes.isEmpty() && Consultas.isEmpty())
        log.Registrar(-1, TLogAcesso::Imprimir, tela);
}
