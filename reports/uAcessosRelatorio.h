#pragma once

#include <QSet>
#include <QString>

class TLogAcesso;
class TMotorRelatorio;

// Whose clinical records a prepared report shows. A template that reads the record
// tables (consultations, prescriptions, scans, dental charts, pre-consultation answers)
// shows the patients of the rows it read (columns Ordem_Paciente / Ordem_Consulta, or
// the consultation it was given); when none can be told, the access is still recorded,
// against no patient.
struct TAcessosRelatorio {
    bool Clinico = false;
    QSet<int> Pacientes;
    QSet<int> Consultas;

    static TAcessosRelatorio De(TMotorRelatorio& motor);
    // Writes one "Imprimir" row per patient and consultation (screen: "Relatório <nome>").
    void Registrar(TLogAcesso& log, const QString& relatorio) const;
};
