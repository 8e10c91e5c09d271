// One entry of the display's colour table: 6-bit DAC values 0..63.
#pragma once

class RGBColor {
  public:
    RGBColor(unsigned char red = 0, unsigned char green = 0, unsigned char blue = 0)
        : red(red), green(green), blue(blue)
    {
    }

    void setColor(unsigned char r, unsigned char g, unsigned char b)
    {
        red = r;
        green = g;
        blue = b;
    }
    unsigned char getRed() const { return red; }
    unsigned char getGreen() const { return green; }
    unsigned char getBlue() const { return blue; }

    // Opens the pel mask fully, then loads this colour into one DAC register.
    void setPaletteRegister(int index) const;

    friend bool operator==(const RGBColor&, const RGBColor&) = default;

  private:
    // The order is the DAC's: a palette goes to the display as 768 bytes.
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

static_assert(sizeof(RGBColor) == 3, "a palette must be 768 contiguous bytes");
