#pragma once
// The row that shows a company in the company windows: a frame when the local player chairs it,
// its logo, its name, and its cash, revenue and net profit of this year.

class Font;
class ImageBag;
struct Company;

// Draws the row in the box; the logos come from the calling window's "CompanyLogo.imb".
void DrawCompanyRow(Company& company, const ImageBag* logos, Font* font, float x, float y, float width, float height);
