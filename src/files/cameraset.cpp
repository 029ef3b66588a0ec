#include "cameraset.h"

#include "core/gatescope.h"

namespace scc {

CameraSet::CameraSet(Store &st, FclFiles &files, FuncMenuOps *menu, CameraLabels *labels)
    : st_(st), files_(files), menu_(menu), labels_(labels)
{}

void CameraSet::Option1_Click(int camera)
{
    if (camera >= 1 && camera <= kCameras)
        selCamNo_ = camera;
}

void CameraSet::List1_Click(int row)
{
    const int count = countOf(st_.FclList[0][1], kCatalogue);
    if (row < 0 || row > count)
        return;
    note_ = row == 0 ? std::string() : st_.FclList[row][2];
    if (view_)
        view_->setNote(note_);
    if (selCamNo_ < 1 || selCamNo_ > kCameras)
        return;
    const std::string code = row == 0 ? std::string() : st_.FclList[row][0];
    st_.CamInfo[selCamNo_][0] = code;
    if (view_)
        view_->setOptionCaption(selCamNo_, code);
    if (labels_)
        labels_->setTypeLabel(selCamNo_, code);
}

void CameraSet::Text1_Change(int camera, const std::string &text)
{
    if (camera < 1 || camera > kCameras)
        return;
    const std::string id = text.substr(0, kIdLength);
    st_.CamInfo[camera][1] = id;
    if (labels_)
        labels_->setIdLabel(camera, id);
}

void CameraSet::Command1_Click()
{
    files_.reload();
    if (menu_) {
        const GateScope closed(st_.EventEnable, kGateClosed);
        menu_->FuncListDsp();
        menu_->DataFuncDsp();
    }
    if (view_)
        view_->hideDialog();
}

void CameraSet::begin()
{
    for (int c = 1; c <= kCameras; ++c)
        for (int k = 0; k < 2; ++k)
            before_[c][k] = st_.CamInfo[c][k];
    begun_ = true;
}

void CameraSet::cancel()
{
    if (begun_) {
        for (int c = 1; c <= kCameras; ++c) {
            st_.CamInfo[c][0] = before_[c][0];
            st_.CamInfo[c][1] = before_[c][1];
            if (view_) {
                view_->setOptionCaption(c, st_.CamInfo[c][0]);
                view_->setIdText(c, st_.CamInfo[c][1]);
            }
            if (labels_) {
                labels_->setTypeLabel(c, st_.CamInfo[c][0]);
                labels_->setIdLabel(c, st_.CamInfo[c][1]);
            }
        }
    }
    if (view_)
        view_->hideDialog();
}

std::string CameraSet::noTypesNote() const
{
    if (countOf(st_.FclList[0][1], kCatalogue) > 0)
        return {};
    return "No camera types (*.fcl) in " + files_.foldersText();
}

void CameraSet::showStore()
{
    // An ID from a setup file is shown and kept as written, also when it is
    // longer than the three characters the dialog lets the operator type: the
    // next save writes it back unchanged, and framing uses its last three.
    for (int c = 1; c <= kCameras; ++c) {
        if (view_) {
            view_->setOptionCaption(c, st_.CamInfo[c][0]);
            view_->setIdText(c, st_.CamInfo[c][1]);
        }
        if (labels_)
            labels_->setIdLabel(c, st_.CamInfo[c][1]);
    }
}

}  // namespace scc
