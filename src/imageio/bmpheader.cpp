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

} // namespace trelvan
