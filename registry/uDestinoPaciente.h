#pragma once

#include <QString>

// A window that receives a patient from the patient window: the agenda windows
// (call modes 1 and 101). The patient window finds the agenda by its FormID
// (TF_Principal::FindFormByID) and, when the window implements this, calls it;
// otherwise it fills the agenda's EdtCodPaciente / LblNomePaciente (Ordem in the
// label's "Tag" property) when the window has them.
//
//   class TF_Atendimento : public QWidget, public TDestinoPaciente {
//       void ReceberPaciente(const QString& codigo, const QString& nome, int ordem) override;
//   };
class TDestinoPaciente {
public:
    virtual ~TDestinoPaciente() = default;
    virtual void ReceberPaciente(const QString& codigo, const QString& nome, int ordem) = 0;
};
