/*
 * Decides what a signed-in profile may do with report templates. Gerador needs a signed-in profile
 * with the generator or administrator flag. The access-log template needs a signed-in
 * administrator wherever it is printed. Folder visibility and opening a template on its own are
 * built from these two checks. Each Exigir method throws TErroRelatorio with its message when its
 * check fails.
 */
#include "uDireitosRelatorios.h"

#include "app/uParametrosSql.h"
#include "uArmazemRelatorios.h"
#include "uModeloRelatorio.h"

bool TDireitosRelatorios::Gerador() const
{
    return FSessao.Logado() && (FSessao.FGeradorRelatorios || FSessao.FAdministrador);
}

void TDireitosRelatorios::ExigirGerador() const
{
    if (!Gerador())
        throw TErroRelatorio(QStringLiteral("Seu perfil não tem a permissão \"Gerador de Relatórios\"."));
}

bool TDireitosRelatorios::PodeVerPasta(const QString& pasta) const
{
    // Everyone prints the clinic's report lists; the other folders hold the screens' own
    // templates (prescriptions, the reception's forms) and whatever the designers keep.
    return Gerador() || pasta.compare(TArmazemRelatorios::PastaRelatorios, Qt::CaseInsensitive) == 0;
}

bool TDireitosRelatorios::PodeImprimir(const QString& nome) const
{
    // The name is trimmed and compared without case, so " acessos ao prontuário " is still caught;
    // every other name passes here.
    if (nome.trimmed().compare(RelatorioAcessos, Qt::CaseInsensitive) == 0)
        return FSessao.Logado() && FSessao.FAdministrador;
    return true;
}

void TDireitosRelatorios::ExigirImprimir(const QString& nome) const
{
    if (!PodeImprimir(nome))
        throw TErroRelatorio(QStringLiteral("Seu perfil não pode abrir o relatório \"%1\".").arg(nome));
}

bool TDireitosRelatorios::PodeAbrir(const QString& pasta, const QString& nome) const
{
    return PodeImprimir(nome) && PodeVerPasta(pasta);
}

void TDireitosRelatorios::ExigirAbrir(const QString& pasta, const QString& nome) const
{
    if (!PodeAbrir(pasta, nome))
        throw TErroRelatorio(QStringLiteral("Seu perfil não pode abrir o relatório \"%1\".").arg(nome));
}
