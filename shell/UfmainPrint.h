#pragma once
// The print engine, the print dialog and the preview as the main block
// creates them: the engine with the main objects, the dialog at step 12 (it
// joins the "&File" menu as "Print"), the preview at step 25.
#include <memory>

namespace vlk {

class TFrmVLKMain;
class TPrint1;
class TFrmPrint;
class TfrmPreview;

void CreatePrintEngine(std::unique_ptr<TPrint1>& engine);
void CreatePrintDialog(TFrmVLKMain& main, std::unique_ptr<TFrmPrint>& dialog);
void CreatePrintPreview(TFrmVLKMain& main, std::unique_ptr<TfrmPreview>& preview);
// In reverse order of creation; the globals are cleared.
void DestroyPrintForms(std::unique_ptr<TfrmPreview>& preview, std::unique_ptr<TFrmPrint>& dialog,
                       std::unique_ptr<TPrint1>& engine);

} // namespace vlk
