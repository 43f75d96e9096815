#include "imageio/bmpheader.h"

namespace trelvan {

void BmpHeader::storeFileHeader()
{
    fileheader.set2(bfType, pbfType);
    fileheader.set4(bfSize, pbfSize);
    fileheader.set2(bfReserved1, pbfReserved1);
    fileheader.set2(bfReserved2, pbfReserved2);
    fileheader.set4(bfOffBits, pbfOffBits);
}

void BmpHeader::storeInfoHeader()
{
    infoheader.set4(biSize, pbiSize);
    infoheader.set4(biWidth, pbiWidth);
    infoheader.set4(biHeight, pbiHeight);
    infoheader.set2(biPlanes, pbiPlanes);
    infoheader.set2(biBitCount, pbiBitCount);
    infoheader.set4(biCompression, pbiCompression);
    infoheader.set4(biSizeImage, pbiSizeImage);
    infoheader.set4(biXPelsPerMeter, pbiXPelsPerMeter);
    infoheader.set4(biYPelsPerMeter, pbiYPelsPerMeter);
    infoheader.set4(biClrUsed, pbiClrUsed);
    infoheader.set4(biClrImportant, pbiClrImportant);
}

void BmpHeader::setInfoFields(int width, int height, int bitCount, std::int32_t sizeImage)
{
    biSize = bi_size;
    biWidth = width;
    biHeight = height;
    biPlanes = 1;
    biBitCount = bitCount;
    biCompression = 0;
    biSizeImage = sizeImage;
    biXPelsPerMeter = 4096;
    biYPelsPerMeter = 4096;
    biClrUsed = 0;
    biClrImportant = 0;
}

void BmpHeader::loadInfoHeader()
{
    biSize = infoheader.getS4(pbiSize);
    biWidth = infoheader.getS4(pbiWidth);
    biHeight = infoheader.getS4(pbiHeight);
    biBitCount = infoheader.getU2(pbiBitCount);
    biCompression = infoheader.getS4(pbiCompression);
    biClrUsed = infoheader.getS4(pbiClrUsed);
}

std::vector<BmpHeader::InfoProblem> BmpHeader::infoHeaderProblems() const
{
    std::vector<InfoProblem> problems;
    if (biSize != bi_size)
        problems.push_back(InfoProblem::NotInfoHeader40);
    if (biBitCount != 1 && biBitCount != 4 && biBitCount != 8 && biBitCount != 24)
        problems.push_back(InfoProblem::BitCount);
    if (biCompression != 0)
        problems.push_back(InfoProblem::Compression);
    if (biWidth < 0)
        problems.push_back(InfoProblem::NegativeWidth);
    return problems;
}

std::string BmpHeader::problemText(InfoProblem problem) const
{
    switch (problem) {
    case InfoProblem::NotInfoHeader40:
        return "OS2 bmp?";
    case InfoProblem::BitCount:
        return "invalid biBitCount:" + std::to_string(biBitCount);
    case InfoProblem::Compression:
        return "compression not supported";
    case InfoProblem::NegativeWidth:
        break;
    }
    return "invalid biWidth:" + std::to_string(biWidth);
}

} // namespace trelvan
